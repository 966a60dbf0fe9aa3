/*
 * Sets a window's cursor from a State and remembers the state, so overButton and overBackground
 * can leave the hourglass alone. Custom shows the hand only after loadHand has read one; until
 * then it shows the arrow.
 */
#include "qtservices/WindowPointer.h"

#include "common/FileExists.h"
#include "qtservices/CursorFile.h"

#include <QPixmap>
#include <QWidget>

void WindowPointer::set(State state) {
    m_state = state;
    switch (state) {
    case State::Default:
        m_window.setCursor(Qt::ArrowCursor);
        break;
    case State::Busy:
        m_window.setCursor(Qt::WaitCursor);
        break;
    case State::Custom:
        m_window.setCursor(m_hasHand ? m_hand : QCursor(Qt::ArrowCursor));
        break;
    }
}

void WindowPointer::loadHand(const QString& cursorFile) {
    // A missing file leaves any earlier hand and hasHand as they were.
    if (!FileExists(cursorFile.toStdString()))
        return;
    const CursorFile cursor = CursorFile::load(cursorFile);
    m_hand = QCursor(QPixmap::fromImage(cursor.image), cursor.hotSpot.x(), cursor.hotSpot.y());
    // Set only after load succeeded, so a failing load leaves the previous hand in use.
    m_hasHand = true;
}

void WindowPointer::overButton() {
    if (m_state != State::Busy)
        set(State::Custom);
}

void WindowPointer::overBackground() {
    if (m_state != State::Busy)
        set(State::Default);
}
