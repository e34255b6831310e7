#pragma once

// Pixel-exact comparison of two pictures for GoogleTest, naming the first
// few differing pixels so a failure says where the drawing went wrong.

#include <QIcon>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

inline std::string Hex(QRgb pixel)
{
    return QString::asprintf("#%06x", pixel & 0xffffffu).toStdString();
}

inline testing::AssertionResult SamePicture(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    }
    int wrong = 0;
    std::string where;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y) & 0xffffffu;
            const QRgb e = expected.pixel(x, y) & 0xffffffu;
            if (a == e)
                continue;
            if (++wrong <= 8) {
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + Hex(a)
                         + " not " + Hex(e) + ";";
            }
        }
    }
    if (wrong == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " pixels differ:" << where;
}

// The images of an icon, in the order they were added (an icon file's
// directory order), each at its own size.
inline std::vector<QImage> IconImages(const QIcon& icon)
{
    std::vector<QImage> images;
    for (const QSize& size : icon.availableSizes())
        images.push_back(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32));
    return images;
}

} // namespace test
