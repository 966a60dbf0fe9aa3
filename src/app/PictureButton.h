#pragma once

#include <QPushButton>

// A tall button with its picture above its caption, the caption wrapped to the button's width.
class PictureButton : public QPushButton {
    Q_OBJECT

public:
    PictureButton(const QIcon& picture, const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
