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
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    // Removes the selected entry.
    void ListView1_DblClick();
    // The Delete key removes the selected entry; true when the key was taken.
    bool ListView1_KeyDown(int key, Qt::KeyboardModifiers shift);
    // The in-list drag. Positions are in the list's own (viewport) coordinates.
    void ListView1_ItemClick(int position);
    void ListView1_MouseDown(Qt::MouseButtons button, const QPoint& point);
    void ListView1_MouseMove(Qt::MouseButtons button, const QPoint& point);
    void ListView1_MouseUp(Qt::MouseButtons button, const QPoint& point);

    bool MouseIsDown() const { return m_mouseIsDown; }
    // The position of the entry that carries the dragged text; 0 when none.
    int DragItem() const;

private:
    void removeSelected();
    void autoScroll(int hit, const QPoint& point);

    Host m_host;
    bool m_mouseIsDown = false;
    QPersistentModelIndex m_dragItem;
};
