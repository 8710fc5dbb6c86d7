// Renders Quorvin's SVG artwork into the icon files the programs carry and the packages install:
// make_icons SVG ICO SIDE... writes a Windows icon, each side one 32-bit image with its
// transparency mask (256 pixels and more kept as PNG inside it, as Windows has them since
// Vista); make_icons SVG PNG SIDE writes one PNG image.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// One icon image: a BITMAPINFOHEADER, the BGRA pixels bottom-up, the AND mask bottom-up.
std::string IconImage(const QImage& image) {
    const int side = image.width();
    const int maskRow = ((side + 31) / 32) * 4;
    std::string out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(side));
    Put32(out, static_cast<std::uint32_t>(side * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(side * side * 4 + maskRow * side));
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);
    }
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out.push_back(static_cast<char>(qBlue(pixel)));
            out.push_back(static_cast<char>(qGreen(pixel)));
            out.push_back(static_cast<char>(qRed(pixel)));
            out.push_back(static_cast<char>(qAlpha(pixel)));
        }
    }
    for (int y = side - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(maskRow), '\0');
        for (int x = 0; x < side; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        out += row;
    }
    return out;
}

// A large image as a PNG, which Explorer's large views read without scaling.
std::string PngImage(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icons SVG ICO SIDE... | make_icons SVG PNG SIDE\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    const std::string target = argv[2];
    std::vector<std::string> images;
    std::vector<int> sides;
    for (int i = 3; i < argc; ++i) {
        const int side = std::stoi(argv[i]);
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        if (target.ends_with(".png")) {
            std::ofstream(target, std::ios::binary) << PngImage(image);
            return 0;
        }
        images.push_back(side >= 256 ? PngImage(image)
                                     : IconImage(image.convertToFormat(QImage::Format_ARGB32)));
        sides.push_back(side);
    }
    std::string out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<char>(sides[i] >= 256 ? 0 : sides[i]));
        out.push_back(static_cast<char>(sides[i] >= 256 ? 0 : sides[i]));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string& image : images) {
        out += image;
    }
    std::ofstream(argv[2], std::ios::binary) << out;
    return 0;
}
