#pragma once

#include <QRect>

// Window geometry is given in twips: 1440 to an inch, 15 to a pixel at 96 dots per inch.
class Twips {
public:
    static constexpr int PerPixel = 15;

    static constexpr int toPixels(int twips) { return twips / PerPixel; }
    static constexpr QRect toRect(int left, int top, int width, int height) {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    }
};
