// The main window's handlers of the print list: adding files and folders, drag and drop, and
// editing. They delegate to ListAdding and ListEditing.
#include "app/Form1.h"

#include "app/PictureButton.h"
#include "printlist/ListAdding.h"
#include "printlist/ListEditing.h"
#include "printlist/PrintListView.h"

#include <QMimeData>
#include <QPushButton>

void Form1::connectPrintList() {
    ListAdding::Host adding;
    adding.window = this;
    adding.list = m_listModel;
    adding.settings = m_services.settings;
    adding.dialogs = m_services.dialogs;
    adding.fileSystem = m_services.fileSystem;
    adding.errors = static_cast<ErrorReportSink*>(this);
    adding.applicationTitle = [this] { return m_applicationTitle; };
    adding.setBusy = [this](bool busy) {
        SetMousePointer(busy ? Pointer::Busy : Pointer::Default);
    };
    m_adding = std::make_unique<ListAdding>(std::move(adding));

    ListEditing::Host editing;
    editing.view = m_printList;
    editing.errors = static_cast<ErrorReportSink*>(this);
    editing.isBusy = [this] { return IsBusy(); };
    editing.windowPointerToDefault = [this] { Form_MouseMove(); };
    editing.programFolder = m_services.programFolder;
    m_editing = std::make_unique<ListEditing>(std::move(editing));

    connect(m_addFilesButton, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(m_addFolderButton, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(m_moveUpButton, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(m_moveDownButton, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(m_clearButton, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(m_printList, &PrintListView::DblClick, this, &Form1::ListView1_DblClick);
    connect(m_printList, &PrintListView::KeyDown, this, &Form1::ListView1_KeyDown);
    connect(m_printList, &PrintListView::ItemClick, this, &Form1::ListView1_ItemClick);
    connect(m_printList, &PrintListView::MouseDown, this, &Form1::ListView1_MouseDown);
    connect(m_printList, &PrintListView::MouseMove, this, &Form1::ListView1_MouseMove);
    connect(m_printList, &PrintListView::MouseUp, this, &Form1::ListView1_MouseUp);
    connect(m_printList, &PrintListView::OLEDragOver, this, &Form1::ListView1_OLEDragOver);
    connect(m_printList, &PrintListView::OLEDragDrop, this, &Form1::ListView1_OLEDragDrop);
}

void Form1::PushButton1_Click() {
    m_adding->PushButton1_Click();
}

void Form1::PushButton4_Click() {
    m_adding->PushButton4_Click();
}

void Form1::PushButton3_Click() {
    m_editing->PushButton3_Click();
}

void Form1::PushButton5_Click() {
    m_editing->PushButton5_Click();
}

void Form1::PushButton6_Click() {
    m_editing->PushButton6_Click();
}

void Form1::ListView1_DblClick() {
    m_editing->ListView1_DblClick();
}

void Form1::ListView1_KeyDown(int key, Qt::KeyboardModifiers shift, bool* taken) {
    const bool took = m_editing->ListView1_KeyDown(key, shift);
    if (taken)
        *taken = took;
}

void Form1::ListView1_ItemClick(int position) {
    m_editing->ListView1_ItemClick(position);
}

void Form1::ListView1_MouseDown(Qt::MouseButtons button, const QPoint& point) {
    m_editing->ListView1_MouseDown(button, point);
}

void Form1::ListView1_MouseMove(Qt::MouseButtons button, const QPoint& point) {
    m_editing->ListView1_MouseMove(button, point);
}

void Form1::ListView1_MouseUp(Qt::MouseButtons button, const QPoint& point) {
    m_editing->ListView1_MouseUp(button, point);
}

void Form1::ListView1_OLEDragOver(const QMimeData* dragged, Qt::DropAction* effect) {
    m_adding->ListView1_OLEDragOver(dragged, effect);
}

void Form1::ListView1_OLEDragDrop(const QStringList& files) {
    m_adding->ListView1_OLEDragDrop(files);
}
