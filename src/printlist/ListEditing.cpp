#include "printlist/ListEditing.h"

#include "common/ErrorReport.h"
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"
#include "qtservices/CursorFile.h"

#include <QCursor>
#include <QFileInfo>
#include <QPixmap>

#include <exception>

namespace {

// Runs a handler that has no location of its own: a failure must not end the program and leaves
// the list as the last completed step left it.
template <typename Body> void quietly(Body&& body) {
    try {
        body();
    } catch (const std::exception&) {
    } catch (...) {
    }
}

} // namespace

ListEditing::ListEditing(Host host) : m_host(std::move(host)) {}

int ListEditing::DragItem() const {
    return m_dragItem.isValid() ? m_dragItem.row() + 1 : 0;
}

void ListEditing::moveUp() {
    ErrorReport report(*m_host.errors, ErrorReport::location("Form1", "PushButton3_Click"));
    PrintListView& view = *m_host.view;
    PrintListModel& list = *view.list();
    if (m_host.isBusy())
        return;
    int p = 0;
    report.step(1, [&] { p = list.Count() == 0 ? 0 : view.selectedIndex(); });
    if (p == 0)
        return;
    if (p == 1) {
        report.step(2, [&] { view.setFocus(); });
        return;
    }
    report.step(3, [&] { list.Add(p - 1, list.Text(p)); });
    report.step(4, [&] { list.Remove(p + 1); });
    report.step(5, [&] { view.select(p - 1); });
    report.step(6, [&] { view.EnsureVisible(p - 1); });
    report.step(7, [&] { view.setFocus(); });
}

void ListEditing::moveDown() {
    ErrorReport report(*m_host.errors, ErrorReport::location("Form1", "PushButton5_Click"));
    PrintListView& view = *m_host.view;
    PrintListModel& list = *view.list();
    if (m_host.isBusy())
        return;
    int p = 0;
    report.step(1, [&] { p = list.Count() == 0 ? 0 : view.selectedIndex(); });
    if (p == 0)
        return;
    if (p >= list.Count()) {
        report.step(2, [&] { view.setFocus(); });
        return;
    }
    report.step(3, [&] { list.Add(p + 2, list.Text(p)); });
    report.step(4, [&] { list.Remove(p); });
    report.step(5, [&] { view.select(p + 1); });
    report.step(6, [&] { view.EnsureVisible(p + 1); });
    report.step(7, [&] { view.setFocus(); });
}

void ListEditing::clearList() {
    ErrorReport report(*m_host.errors, ErrorReport::location("Form1", "PushButton6_Click"));
    if (m_host.isBusy())
        return;
    report.step(1, [&] { m_host.view->list()->Clear(); });
}

void ListEditing::removeSelected() {
    if (m_host.isBusy())
        return;
    quietly([&] {
        PrintListView& view = *m_host.view;
        if (view.list()->Count() == 0)
            return;
        const int p = view.selectedIndex();
        if (p != 0)
            view.list()->Remove(p);
    });
}

void ListEditing::removeOnDoubleClick() {
    removeSelected();
}

bool ListEditing::removeOnDeleteKey(int key, Qt::KeyboardModifiers) {
    // Key code 46, the Delete key.
    if (key != Qt::Key_Delete)
        return false;
    removeSelected();
    return true;
}

void ListEditing::beginDrag(Qt::MouseButtons, const QPoint&) {
    m_mouseIsDown = true;
}

void ListEditing::pickDragItem(int position) {
    quietly([&] {
        PrintListView& view = *m_host.view;
        const QString iconFile =
            m_host.programFolder + QLatin1Char('/') + QString::fromLatin1(DragIconFile);
        // Without the icon the list keeps its ordinary pointer; the drag works all the same.
        quietly([&] {
            if (!QFileInfo(iconFile).isFile())
                return;
            const CursorFile icon = CursorFile::load(iconFile);
            // An icon used as a pointer points with its middle.
            view.setMouseIcon(QCursor(QPixmap::fromImage(icon.image)));
            view.setMousePointer(PrintListView::Pointer::Custom);
        });
        // Pressing on an entry never starts the system's drag and drop of it.
        view.setDragEnabled(false);
        const int selected = view.selectedIndex();
        const int item = selected != 0 ? selected : position;
        m_dragItem = item != 0 ? QPersistentModelIndex(view.list()->index(item - 1))
                               : QPersistentModelIndex();
    });
}

void ListEditing::dragTo(Qt::MouseButtons, const QPoint& point) {
    quietly([&] {
        if (!m_host.isBusy())
            m_host.windowPointerToDefault();
    });
    if (!m_mouseIsDown)
        return;
    quietly([&] {
        PrintListView& view = *m_host.view;
        PrintListModel& list = *view.list();
        m_hitItem = view.HitTest(point);
        const int hit = m_hitItem;
        const int drag = DragItem();
        if (hit == 0 || drag == 0)
            return;
        const QString dragged = list.Text(drag);
        const QString under = list.Text(hit);
        // An entry with the same text as the dragged one is passed over.
        if (dragged == under)
            return;
        list.setText(drag, under);
        list.setText(hit, dragged);
        view.select(hit);
        m_dragItem = QPersistentModelIndex(list.index(hit - 1));
        autoScroll(hit, point);
    });
    // The entry under the pointer is looked at only within one move.
    m_hitItem = 0;
}

// Near the list's own top edge the entry before the one under the pointer is scrolled into view,
// near its bottom edge the entry after it (measured against the list itself, not against fixed
// rows of the screen, so it works wherever the window stands). "Near" is within one row of the
// edge.
void ListEditing::autoScroll(int hit, const QPoint& point) {
    PrintListView& view = *m_host.view;
    const int band = std::max(view.rowHeightAt(hit), 1);
    const int height = view.viewport()->height();
    if (point.y() < band) {
        if (hit > 1)
            view.EnsureVisible(hit - 1);
    } else if (point.y() >= height - band) {
        if (hit < view.list()->Count())
            view.EnsureVisible(hit + 1);
    }
}

void ListEditing::endDrag(Qt::MouseButtons, const QPoint&) {
    m_mouseIsDown = false;
    quietly([&] { m_host.view->setMousePointer(PrintListView::Pointer::Arrow); });
}
