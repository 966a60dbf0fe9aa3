#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

// Reads Windows cursor (.cur) and icon (.ico) files: the first image of the file, stored either
// as a device-independent bitmap (1, 4, 8, 24 or 32 bits a pixel, with its AND mask) or as PNG.
// A malformed file is a Failure, never a crash.
class CursorFile {
public:
    QImage image;
    QPoint hotSpot; // (0, 0) for icons

    static CursorFile load(const QString& path);
    static CursorFile parse(const QByteArray& data);
};
