// The main window's handlers of the print list: adding files and folders, drag and drop, and
// editing. They delegate to ListAdding and ListEditing.
#include "app/Form1.h"

#include "app/PictureButton.h"
#include "printlist/ListAdding.h"
#include "printlist/ListEditing.h"
#include "printlist/PrintListView.h"

#include <QMimeData>
#include <QPushButton>

// Builds the two helpers from the window's services and its own callbacks, then wires the five
// list buttons and the list's eight events to their handlers. It copies m_listModel, m_printList
// and the button pointers, so it must run after those controls exist; a null sender would leave
// that connection unmade.
void Form1::connectPrintList() {
    ListAdding::Host adding;
    adding.window = this;
    adding.list = m_listModel;
    adding.settings = m_services.settings;
    adding.dialogs = m_services.dialogs;
    adding.fileSystem = m_services.fileSystem;
    // The window itself is the sink, so reports from both helpers end in its showErrorReport.
    adding.errors = static_cast<ErrorReportSink*>(this);
    // A lambda rather than a copied string, so a title changed after this call is still the one
    // the helper sees.
    adding.applicationTitle = [this] { return m_applicationTitle; };
    // The helper switches the hourglass on and off through the window's pointer, the same path
    // isBusy reads back.
    adding.setBusy = [this](bool busy) {
        setMousePointer(busy ? Pointer::Busy : Pointer::Default);
    };
    m_adding = std::make_unique<ListAdding>(std::move(adding));

    ListEditing::Host editing;
    editing.view = m_printList;
    editing.errors = static_cast<ErrorReportSink*>(this);
    // Editing asks the window whether it is busy, so a run or an add in progress is seen through
    // the pointer state.
    editing.isBusy = [this] { return isBusy(); };
    // "Back to default" goes through the window's pointer rules, which never replace the
    // hourglass, so a busy state survives it.
    editing.windowPointerToDefault = [this] { Form_MouseMove(); };
    editing.programFolder = m_services.programFolder;
    m_editing = std::make_unique<ListEditing>(std::move(editing));

    connect(m_addFilesButton, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(m_addFolderButton, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    // Move Up and Move Down are PictureButtons, which derive from QPushButton, so the same clicked
    // signal applies.
    connect(m_moveUpButton, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(m_moveDownButton, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(m_clearButton, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(m_printList, &PrintListView::dblClick, this, &Form1::ListView1_DblClick);
    connect(m_printList, &PrintListView::keyDown, this, &Form1::ListView1_KeyDown);
    connect(m_printList, &PrintListView::itemClick, this, &Form1::ListView1_ItemClick);
    connect(m_printList, &PrintListView::mouseDown, this, &Form1::ListView1_MouseDown);
    connect(m_printList, &PrintListView::mouseMove, this, &Form1::ListView1_MouseMove);
    connect(m_printList, &PrintListView::mouseUp, this, &Form1::ListView1_MouseUp);
    connect(m_printList, &PrintListView::oleDragOver, this, &Form1::ListView1_OLEDragOver);
    connect(m_printList, &PrintListView::oleDragDrop, this, &Form1::ListView1_OLEDragDrop);
}

void Form1::PushButton1_Click() {
    m_adding->addFiles();
}

void Form1::PushButton4_Click() {
    m_adding->addFolderTree();
}

void Form1::PushButton3_Click() {
    m_editing->moveUp();
}

void Form1::PushButton5_Click() {
    m_editing->moveDown();
}

void Form1::PushButton6_Click() {
    m_editing->clearList();
}

void Form1::ListView1_DblClick() {
    m_editing->removeOnDoubleClick();
}

// The list may pass a null flag; when it passes one, it learns whether the Delete handling took
// the key.
void Form1::ListView1_KeyDown(int key, Qt::KeyboardModifiers shift, bool* taken) {
    const bool took = m_editing->removeOnDeleteKey(key, shift);
    if (taken)
        *taken = took;
}

void Form1::ListView1_ItemClick(int position) {
    m_editing->pickDragItem(position);
}

void Form1::ListView1_MouseDown(Qt::MouseButtons button, const QPoint& point) {
    m_editing->beginDrag(button, point);
}

void Form1::ListView1_MouseMove(Qt::MouseButtons button, const QPoint& point) {
    m_editing->dragTo(button, point);
}

void Form1::ListView1_MouseUp(Qt::MouseButtons button, const QPoint& point) {
    m_editing->endDrag(button, point);
}

// Drags from outside are judged and dropped through ListAdding, while drags within the list go
// through ListEditing.
void Form1::ListView1_OLEDragOver(const QMimeData* dragged, Qt::DropAction* effect) {
    m_adding->filterDrop(dragged, effect);
}

void Form1::ListView1_OLEDragDrop(const QStringList& files) {
    m_adding->addDropped(files);
}
