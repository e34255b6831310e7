#pragma once

// A small reference rasteriser for the board: paints what the drawing rules
// say each pixel is (board square, grid lines, 19 x 19 blocks), without the
// drawing context under test.

#include "game/board_state.h"

#include <QImage>

#include <algorithm>

namespace boardtest {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGrey = qRgb(200, 200, 200);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kPlayer[] = {qRgb(0, 255, 255), qRgb(255, 255, 0), qRgb(255, 125, 125)};

// What DrawGrid leaves: white inside the 500 x 500 square, grey on every
// twentieth pixel column and row up to 500 (each 500 long), grey on the
// square's last column and row; (500, 500) keeps whatever it had.
inline void PaintGrid(QImage& image)
{
    for (int y = 0; y <= 500; ++y) {
        for (int x = 0; x <= 500; ++x) {
            if (x == 500 && y == 500)
                continue;
            const bool line = x % 20 == 0 || y % 20 == 0 || x == 499 || y == 499;
            image.setPixel(x, y, line ? kGrey : kWhite);
        }
    }
}

// A block: x and y from 20 i + 1 to 20 i + 19, black ring, player inside.
inline void PaintBlock(QImage& image, int col, int row, int code)
{
    for (int y = 20 * row + 1; y <= 20 * row + 19; ++y) {
        for (int x = 20 * col + 1; x <= 20 * col + 19; ++x) {
            const bool ring = x == 20 * col + 1 || x == 20 * col + 19 || y == 20 * row + 1
                              || y == 20 * row + 19;
            image.setPixel(x, y, ring ? kBlack : kPlayer[code]);
        }
    }
}

// The keyboard cursor around cell (col, row), from two pixels before its
// grid lines to two pixels past them: the player's colour three pixels
// wide between two black rings. What falls outside the image is cut off.
inline void PaintCursor(QImage& image, int col, int row, int code)
{
    const int left = 20 * col - 2, right = 20 * col + 22, top = 20 * row - 2, bottom = 20 * row + 22;
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x) {
            const int inset = std::min({x - left, right - x, y - top, bottom - y});
            if (inset <= 4)
                image.setPixel(x, y, inset == 0 || inset == 4 ? kBlack : kPlayer[code]);
        }
    }
}

inline QImage Background(QSize size, QRgb windowColour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(windowColour);
    return image;
}

// The picture of a board state: the grid, then every block that the cells
// of columns 0-24, rows 0-24 ask for.
inline QImage Board(const CBoardState& state, QSize size, QRgb windowColour)
{
    QImage image = Background(size, windowColour);
    PaintGrid(image);
    for (int col = 0; col < 25; ++col)
        for (int row = 0; row < 25; ++row)
            if (const int code = state.m_board[col][row]; code >= 0 && code <= 2)
                PaintBlock(image, col, row, code);
    return image;
}

inline QImage EmptyBoard(QSize size, QRgb windowColour)
{
    QImage image = Background(size, windowColour);
    PaintGrid(image);
    return image;
}

} // namespace boardtest
