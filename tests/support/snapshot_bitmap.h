// Reading what the GS plugin's snapshots show: a 24-bit bitmap's pixels, and a
// private temporary folder for a headless run to write them into.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace zorvan_test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A 24-bit bitmap as the GS plugin writes it: rows bottom-up, padded to 4 bytes.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<unsigned char> bytes;
    unsigned offset = 0;

    // False for anything but a whole bitmap at least minWidth x minHeight.
    bool load(const std::string& path, int minWidth = 0, int minHeight = 0) {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
        auto u32at = [&](size_t at) {
            return unsigned(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
        };
        offset = u32at(10);
        width = int(u32at(18));
        height = int(u32at(22));
        return width >= minWidth && height >= minHeight && bytes.size() >= offset + size_t(rowBytes()) * height;
    }
    int rowBytes() const { return (width * 3 + 3) / 4 * 4; }
    Rgb at(int x, int y) const {
        const size_t i = offset + size_t(height - 1 - y) * rowBytes() + size_t(x) * 3;
        return {bytes[i + 2], bytes[i + 1], bytes[i]};
    }
};

// A folder below /tmp named after `purpose`, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& purpose = "zorvan-test") {
        std::string pattern = "/tmp/" + purpose + "-XXXXXX";
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace zorvan_test
