#pragma once

#include <QCursor>
#include <QString>

class QWidget;

// The mouse pointer of one of the program's windows: the arrow, the hourglass (the window's busy
// state) or the hand read from the cursor file beside the program.
class WindowPointer {
public:
    enum class State { Default = 0, Busy = 11, Custom = 99 };

    explicit WindowPointer(QWidget& window) : m_window(window) {}

    State get() const { return m_state; }
    void set(State state);
    // Takes the hand from the cursor file when the file is there; a damaged file is a Failure.
    void loadHand(const QString& cursorFile);
    bool hasHand() const { return m_hasHand; }

    // Over a button the hand, over the background or a frame the arrow; neither ever replaces
    // the hourglass.
    void overButton();
    void overBackground();

private:
    QWidget& m_window;
    State m_state = State::Default;
    QCursor m_hand;
    bool m_hasHand = false;
};
