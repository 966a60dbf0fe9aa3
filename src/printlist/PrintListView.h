#pragma once

#include <QCursor>
#include <QStringList>
#include <QTreeView>

class PrintListModel;
class QMimeData;

// The report-style view of the print list: one column, header shown, one selected entry at most.
// Positions are 1-based like the model's; 0 means "no entry".
//
// It reports what the user does to it as the list control's events, for the main window to
// handle: mouse down, item click, mouse move and up (positions in its own viewport
// coordinates), double-click and key down; and it is a drop target for the system's drag and
// drop, asking oleDragOver whether to take what is dragged and handing the dropped files to
// oleDragDrop once the drop itself has returned to the source.
class PrintListView : public QTreeView {
    Q_OBJECT

public:
    static constexpr const char* ToolTipText =
        "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
        "of window to reveal full names.";

    // The list's own mouse pointer: the ordinary one, the standard arrow, or the mouse icon.
    enum class Pointer { Default = 0, Arrow = 1, Custom = 99 };

    explicit PrintListView(PrintListModel* model, QWidget* parent = nullptr);

    PrintListModel* list() const { return m_model; }

    // Gives the list its one column; the width is in twips (15 to a pixel).
    void addColumn(const QString& caption, int widthTwips);

    int selectedIndex() const;
    void select(int position);
    void EnsureVisible(int position);
    // The entry under a point in the list's own (viewport) coordinates.
    int HitTest(const QPoint& point) const;
    // The height of an entry's row in pixels (of the first row when there is no such entry).
    int rowHeightAt(int position) const;

    void setMouseIcon(const QCursor& icon) { m_mouseIcon = icon; }
    void setMousePointer(Pointer pointer);
    Pointer mousePointer() const { return m_pointer; }

    // The files a drag offers: its local file URLs, in order, in the platform's notation.
    static QStringList Files(const QMimeData* data);

signals:
    void mouseDown(Qt::MouseButtons button, const QPoint& point);
    void itemClick(int position);
    void mouseMove(Qt::MouseButtons button, const QPoint& point);
    void mouseUp(Qt::MouseButtons button, const QPoint& point);
    void dblClick();
    // A handler that takes the key sets *taken; other keys are left to the list.
    void keyDown(int key, Qt::KeyboardModifiers shift, bool* taken);
    // The effect starts as the source proposes it; a handler that refuses sets it to
    // Qt::IgnoreAction.
    void oleDragOver(const QMimeData* data, Qt::DropAction* effect);
    void oleDragDrop(const QStringList& files);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool takesDrag(QDropEvent* event);

    PrintListModel* m_model;
    QCursor m_mouseIcon;
    Pointer m_pointer = Pointer::Default;
};
