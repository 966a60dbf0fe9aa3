#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>

#include <functional>

class ErrorReportSink;
class PrintListView;

// Editing the print list: Move Up, Move Down, Clear List, removal by double-click and
// by the Delete key, and the drag of an entry within the list. The main window delegates its
// handlers here.
class ListEditing {
public:
    struct Host {
        PrintListView* view = nullptr;
        ErrorReportSink* errors = nullptr;
        // The main window's busy state (its hourglass pointer).
        std::function<bool()> isBusy;
        // The main window's own pointer back to the default, unless it is busy.
        std::function<void()> windowPointerToDefault;
        // The folder of the program, where "drag.ico" lies.
        QString programFolder;
    };

    static constexpr const char* DragIconFile = "drag.ico";

    explicit ListEditing(Host host);

    // "Move Up", "Move Down", "Clear List"
    void moveUp();
    void moveDown();
    void clearList();
    // Removes the selected entry.
    void removeOnDoubleClick();
    // The Delete key removes the selected entry; true when the key was taken.
    bool removeOnDeleteKey(int key, Qt::KeyboardModifiers shift);
    // The in-list drag. Positions are in the list's own (viewport) coordinates.
    void pickDragItem(int position);
    void beginDrag(Qt::MouseButtons button, const QPoint& point);
    void dragTo(Qt::MouseButtons button, const QPoint& point);
    void endDrag(Qt::MouseButtons button, const QPoint& point);

    // The drag's state, by the names the list's dragging is described with.
    bool MouseIsDown() const { return m_mouseIsDown; }
    // The position of the entry that carries the dragged text; 0 when none.
    int DragItem() const;
    // The position of the entry under the pointer while a mouse move looks at it; 0 otherwise.
    int HitItem() const { return m_hitItem; }

private:
    void removeSelected();
    void autoScroll(int hit, const QPoint& point);

    Host m_host;
    bool m_mouseIsDown = false;
    QPersistentModelIndex m_dragItem;
    int m_hitItem = 0;
};
