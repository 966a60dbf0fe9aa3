/*
 * Paints a push button by hand: the style draws only the bevel, then the icon is centred at the
 * top of the inner area and the caption is wrapped below it.
 */
#include "app/PictureButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

PictureButton::PictureButton(const QIcon& picture, const QString& caption, QWidget* parent)
    : QPushButton(picture, caption, parent) {
    setIconSize(QSize(24, 24));
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so the bevel drawing does not paint them a second time.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // Inset 3 px at the sides, 6 at the top and 4 at the bottom; with a 24 px picture the caption
    // starts at y = 6 + 24 + 4 = 34.
    const QRect area = rect().adjusted(3, 6, -3, -4);
    const QSize pictureSize = iconSize();
    const QRect pictureRect(area.center().x() - pictureSize.width() / 2, area.top(),
                            pictureSize.width(), pictureSize.height());
    icon().paint(&painter, pictureRect, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect textRect = area.adjusted(0, pictureSize.height() + 4, 0, 0);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}
