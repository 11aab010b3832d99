/*
 * Decides whether a file holds a whole image of the wanted size, and puts what is wrong into
 * words. Problem() picks a reader by the extension; the reader checks the format, fills a Header
 * and, for PPM and TGA, leaves the file standing at the first pixel byte. Completeness is then
 * judged from that position, so nothing may move the file in between. A PNG is judged by its last
 * bytes instead, through a descriptor of its own.
 */
#include "render/RenderedImage.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>


namespace {

using File = std::unique_ptr<FILE, int (*)(FILE *)>;

struct Header {
    long width = 0;
    long height = 0;
    long long pixelBytes = 0;  // after the header, for an uncompressed image; -1 when compressed
    long pixelSize = 0;        // bytes per pixel
};

// Gives the bytes from the current position to the end and then goes back to that position, so the
// caller can read on; -1 when either cannot be found.
long long Remaining(FILE *file)
{
    const long at = ftell(file);
    if (at < 0 || fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = ftell(file);
    fseek(file, at, SEEK_SET);
    return end - at;
}

unsigned long BigEndian(const unsigned char *bytes)
{
    return (unsigned long)bytes[0] << 24 | (unsigned long)bytes[1] << 16 | (unsigned long)bytes[2] << 8 | bytes[3];
}

// Takes the size from the first 24 bytes: the chunk type lies at 12, the width at 16, the height
// at 20. pixelBytes stays 0, since Problem() does not use it for a PNG.
std::string ReadPng(FILE *file, Header *header)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char start[24];
    if (fread(start, 1, sizeof start, file) != sizeof start || memcmp(start, kSignature, 8) != 0 ||
        memcmp(start + 12, "IHDR", 4) != 0)
        return "not a PNG image";
    header->width = long(BigEndian(start + 16));
    header->height = long(BigEndian(start + 20));
    return "";
}

// The header of a binary PPM: "P6", width, height and the largest value,
// each after blanks or comments, then one blank.
std::string ReadPpm(FILE *file, Header *header)
{
    if (fgetc(file) != 'P' || fgetc(file) != '6')
        return "not a PPM image";
    long values[3] = {0, 0, 0};
    for (long &value : values) {
        int c = fgetc(file);
        // At the end of the file c is EOF, neither blank nor digit, so the loop ends even inside a
        // comment and the value is refused.
        while (isspace(c) || c == '#') {
            if (c == '#')
                while (c != '\n' && c != EOF)
                    c = fgetc(file);
            c = fgetc(file);
        }
        if (!isdigit(c))
            return "not a PPM image";
        // The bound keeps the value below 10000000, far from overflow: 12345678 stops at 1234567
        // with '8' in c, which the test for a blank then refuses.
        for (; isdigit(c) && value < 1000000; c = fgetc(file))
            value = value * 10 + (c - '0');
        if (!isspace(c))
            return "not a PPM image";
    }
    if (values[2] < 1 || values[2] > 65535)
        return "not a PPM image";
    header->width = values[0];
    header->height = values[1];
    // Samples above 255 take two bytes each. 640x480 with a largest value of 255 needs 921600
    // bytes.
    header->pixelSize = values[2] > 255 ? 6 : 3;
    header->pixelBytes = (long long)header->width * header->height * header->pixelSize;
    return "";
}

// A true-color TGA, uncompressed (type 2) or run-length encoded (type 10).
std::string ReadTga(FILE *file, Header *header)
{
    unsigned char start[18];
    if (fread(start, 1, sizeof start, file) != sizeof start || start[1] != 0 || (start[2] != 2 && start[2] != 10) ||
        (start[16] != 24 && start[16] != 32))
        return "not a TGA image";
    header->width = start[12] | start[13] << 8;
    header->height = start[14] | start[15] << 8;
    header->pixelSize = start[16] / 8;
    // Byte 0 is the length of a field between header and pixels; it is skipped so that the pixel
    // data starts at the file's position.
    if (fseek(file, start[0], SEEK_CUR) != 0)
        return "not a TGA image";
    header->pixelBytes = start[2] == 2 ? (long long)header->width * header->height * header->pixelSize : -1;
    return "";
}

// Whether the run-length packets hold every pixel.
bool PacketsComplete(FILE *file, const Header &header)
{
    long long left = (long long)header.width * header.height;
    long long room = Remaining(file);
    while (left > 0) {
        const int packet = fgetc(file);
        // The low seven bits hold the count less one, the top bit marks a repeated pixel. With
        // 3-byte pixels, 0x83 is 4 pixels in 3 bytes and 0x03 is 4 pixels in 12.
        const long count = (packet & 0x7f) + 1;
        const long bytes = (packet & 0x80) != 0 ? header.pixelSize : count * header.pixelSize;
        // Counted by hand, since fseek can move past the end of a file without failing.
        room -= 1 + bytes;
        if (packet == EOF || room < 0 || fseek(file, bytes, SEEK_CUR) != 0)
            return false;
        left -= count;
    }
    return true;
}

}  // namespace

std::string RenderedImage::Problem(const std::string &path, const std::string &extension, long width, long height)
{
    File file(fopen(path.c_str(), "rb"), fclose);
    if (!file)
        return "POV-Ray wrote no image";
    Header header;
    std::string problem;
    const char *kind = extension.c_str() + (extension.empty() || extension[0] != '.' ? 0 : 1);
    const bool png = strcasecmp(kind, "png") == 0;
    if (png)
        problem = ReadPng(file.get(), &header);
    else if (strcasecmp(kind, "ppm") == 0)
        problem = ReadPpm(file.get(), &header);
    else if (strcasecmp(kind, "tga") == 0)
        problem = ReadTga(file.get(), &header);
    else
        problem = "no image format for \"" + extension + "\"";
    if (!problem.empty())
        return "POV-Ray's image is " + problem;
    if (header.width < 1 || header.height < 1 || (width > 0 && header.width != width) ||
        (height > 0 && header.height != height))
        return "POV-Ray's image is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
               ", not " + std::to_string(width) + "x" + std::to_string(height);
    bool whole;
    if (png)
        whole = IsCompletePng(path);
    else if (header.pixelBytes >= 0)
        whole = Remaining(file.get()) >= header.pixelBytes;
    else
        whole = PacketsComplete(file.get(), header);
    return whole ? "" : "POV-Ray's image is cut short";
}

bool RenderedImage::IsCompletePng(const std::string &path)
{
    static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char tail[12];
    // A failed lseek gives -1, which the size test refuses before pread could get a negative
    // offset.
    const off_t size = lseek(fd, 0, SEEK_END);
    const bool whole = size >= off_t(8 + sizeof tail) && pread(fd, tail, sizeof tail, size - off_t(sizeof tail)) ==
                                                              ssize_t(sizeof tail) &&
                       memcmp(tail, kEnd, sizeof tail) == 0;
    close(fd);
    return whole;
}
