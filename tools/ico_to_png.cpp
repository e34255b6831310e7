// Build-time helper: writes one image of an icon file as a PNG, so the
// desktop theme icons are made from the same icon the program shows and
// cannot drift from it.
//
//   ico_to_png <icon file> <size> <output.png>
//
// Picks the first image that is <size> pixels square. Exits non-zero, with a
// message, if the file cannot be read or has no image of that size.

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: ico_to_png <icon file> <size> <output.png>\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    bool sizeOk = false;
    const int size = QString::fromLatin1(argv[2]).toInt(&sizeOk);
    const QString output = QString::fromLocal8Bit(argv[3]);
    if (!sizeOk || size <= 0) {
        std::fprintf(stderr, "ico_to_png: bad size '%s'\n", argv[2]);
        return 2;
    }

    QImageReader reader(input, "ico");
    QImage found;
    const int count = reader.imageCount();
    for (int i = 0; i < count && found.isNull(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull() && image.width() == size && image.height() == size)
            found = image;
    }
    if (count <= 0) {
        std::fprintf(stderr, "ico_to_png: cannot read %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    if (found.isNull()) {
        std::fprintf(stderr, "ico_to_png: %s has no %dx%d image\n", argv[1], size, size);
        return 1;
    }
    if (!found.convertToFormat(QImage::Format_ARGB32).save(output, "png")) {
        std::fprintf(stderr, "ico_to_png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
