// icongen FOLDER: draws the program's five icons and writes them into FOLDER as .ico files,
// each one image: camera.ico (32x32, 32 bits with alpha), exit.ico, folder.ico and
// about.ico (16x16, 24 bits with a mask) and settings.ico (16x16, 32 bits with alpha).
// The four menu icons are drawn again, from the same shapes, at 20, 24 and 32 pixels for
// menus at 120, 144 and 192 DPI, into FOLDER/larger/NAME-SIZE.ico (one image each, the depth
// of their 16-pixel file). The pictures are drawn from shapes at 8x8 samples per pixel, so the
// same program always writes the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Colour {
  float r, g, b;
};

constexpr int kSamples = 8;

// Painter's canvas: each sample holds a colour and a coverage (alpha). Shapes are given in
// units of a picture `units` pixels wide, drawn `size` pixels wide.
class Canvas {
 public:
  explicit Canvas(int size, int units = 0)
      : size_(size), units_(units ? units : size), samples_(size * kSamples * size * kSamples) {}

  // Paints every sample whose centre (in picture units) lies inside the shape.
  void Fill(const std::function<bool(float, float)>& inside, Colour colour, float opacity = 1.0f) {
    const int side = size_ * kSamples;
    const float scale = static_cast<float>(units_) / size_;
    for (int sy = 0; sy < side; ++sy)
      for (int sx = 0; sx < side; ++sx) {
        float x = (sx + 0.5f) / kSamples, y = (sy + 0.5f) / kSamples;
        if (units_ != size_) {
          x *= scale;
          y *= scale;
        }
        if (!inside(x, y)) continue;
        Sample& s = samples_[sy * side + sx];
        const float keep = 1.0f - opacity;
        s.r = s.r * keep + colour.r * opacity;
        s.g = s.g * keep + colour.g * opacity;
        s.b = s.b * keep + colour.b * opacity;
        s.a = s.a * keep + opacity;
      }
  }

  // The pixel's average colour (over its covered samples) and coverage, in 0..255.
  void Pixel(int px, int py, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const {
    const int side = size_ * kSamples;
    float sr = 0, sg = 0, sb = 0, sa = 0;
    for (int y = 0; y < kSamples; ++y)
      for (int x = 0; x < kSamples; ++x) {
        const Sample& s = samples_[(py * kSamples + y) * side + px * kSamples + x];
        sr += s.r * s.a;
        sg += s.g * s.a;
        sb += s.b * s.a;
        sa += s.a;
      }
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    *r = sa > 0 ? byte(sr / sa) : 0;
    *g = sa > 0 ? byte(sg / sa) : 0;
    *b = sa > 0 ? byte(sb / sa) : 0;
    *a = byte(sa / (kSamples * kSamples));
  }

  int size() const { return size_; }

 private:
  struct Sample {
    float r = 0, g = 0, b = 0, a = 0;
  };
  int size_;
  int units_;
  std::vector<Sample> samples_;
};

// Shapes, as point tests in pixel coordinates.
auto Disc(float cx, float cy, float radius) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}
auto Ring(float cx, float cy, float inner, float outer) {
  return [=](float x, float y) {
    const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= inner * inner && d <= outer * outer;
  };
}
auto Box(float left, float top, float right, float bottom, float corner = 0) {
  return [=](float x, float y) {
    if (x < left || x > right || y < top || y > bottom) return false;
    const float cx = std::fmin(std::fmax(x, left + corner), right - corner);
    const float cy = std::fmin(std::fmax(y, top + corner), bottom - corner);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= corner * corner;
  };
}
// A stroke of the given width from (x0, y0) to (x1, y1) with round ends.
auto Stroke(float x0, float y0, float x1, float y1, float width) {
  return [=](float x, float y) {
    const float dx = x1 - x0, dy = y1 - y0;
    float t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);
    const float px = x0 + t * dx - x, py = y0 + t * dy - y;
    return px * px + py * py <= width * width / 4;
  };
}
auto Polygon(std::vector<std::pair<float, float>> points) {
  return [points](float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

constexpr Colour Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

Canvas DrawCamera() {
  Canvas c(32);
  const Colour black = Rgb(28, 28, 32), silver = Rgb(200, 204, 210), light = Rgb(236, 238, 242);
  c.Fill(Box(10, 5, 21, 11, 1.5f), silver);                 // viewfinder hump
  c.Fill(Box(2, 9, 30, 27, 3), black);                      // body
  c.Fill(Box(3.5f, 10.5f, 28.5f, 14, 1), silver);           // silver top plate
  c.Fill(Box(5, 11.3f, 9, 13.2f, 0.5f), light);             // flash window
  c.Fill(Box(23, 11.3f, 27, 13.2f, 0.5f), Rgb(90, 90, 96)); // shutter button seat
  c.Fill(Disc(16, 18.5f, 8), silver);                       // lens mount
  c.Fill(Disc(16, 18.5f, 6.4f), black);
  c.Fill(Disc(16, 18.5f, 4.8f), Rgb(30, 90, 200));          // blue lens
  c.Fill(Disc(16, 18.5f, 2.6f), Rgb(70, 150, 245));
  c.Fill(Disc(14.3f, 16.8f, 1.3f), Rgb(235, 245, 255));     // highlight
  return c;
}

Canvas DrawExit(int size = 16) {
  Canvas c(size, 16);
  const Colour dark = Rgb(150, 0, 0), red = Rgb(230, 30, 30);
  c.Fill(Stroke(3, 3, 13, 13, 4.2f), dark);
  c.Fill(Stroke(13, 3, 3, 13, 4.2f), dark);
  c.Fill(Stroke(3, 3, 13, 13, 2.6f), red);
  c.Fill(Stroke(13, 3, 3, 13, 2.6f), red);
  return c;
}

Canvas DrawFolder(int size = 16) {
  Canvas c(size, 16);
  const Colour edge = Rgb(170, 120, 0), yellow = Rgb(255, 205, 50), front = Rgb(255, 225, 110);
  c.Fill(Box(0.5f, 2.5f, 7, 6, 1), edge);                   // tab
  c.Fill(Box(0.5f, 4, 15.5f, 14.5f, 1), edge);              // back
  c.Fill(Box(1.5f, 5, 14.5f, 13.5f, 0.5f), yellow);
  c.Fill(Polygon({{1.5f, 13.5f}, {3.5f, 7.5f}, {15.5f, 7.5f}, {14.5f, 13.5f}}), front);
  const Colour green_edge = Rgb(0, 100, 0), green = Rgb(40, 180, 40);
  // an arrow pointing down into the folder
  c.Fill(Polygon({{8.5f, 0.5f}, {12.5f, 0.5f}, {12.5f, 5}, {15, 5}, {10.5f, 10}, {6, 5}, {8.5f, 5}}), green_edge);
  c.Fill(Polygon({{9.5f, 1.5f}, {11.5f, 1.5f}, {11.5f, 6}, {13, 6}, {10.5f, 8.7f}, {8, 6}, {9.5f, 6}}), green);
  return c;
}

Canvas DrawSettings(int size = 16) {
  Canvas c(size, 16);
  // screwdriver: from the bottom left to the top right
  c.Fill(Stroke(6.5f, 9.5f, 14, 2, 1.6f), Rgb(150, 155, 165));
  c.Fill(Stroke(1.8f, 14.2f, 6.3f, 9.7f, 3.4f), Rgb(200, 30, 30));
  c.Fill(Stroke(2.2f, 13.8f, 5.9f, 10.1f, 1.2f), Rgb(250, 120, 110));
  // hammer: handle from the bottom right to the top left, head across its top
  c.Fill(Stroke(14, 14, 5, 5, 2.2f), Rgb(140, 85, 35));
  c.Fill(Stroke(13.6f, 13.6f, 6, 6, 0.8f), Rgb(190, 130, 70));
  c.Fill(Polygon({{1, 5.5f}, {5.5f, 1}, {8.5f, 4}, {4, 8.5f}}), Rgb(70, 72, 80));
  c.Fill(Polygon({{1.8f, 5.5f}, {5.5f, 1.8f}, {6.5f, 2.8f}, {2.8f, 6.5f}}), Rgb(150, 152, 160));
  return c;
}

Canvas DrawAbout(int size = 16) {
  Canvas c(size, 16);
  c.Fill(Disc(8, 8, 7.6f), Rgb(10, 60, 160));
  c.Fill(Disc(8, 8, 6.8f), Rgb(30, 110, 220));
  const Colour white = Rgb(255, 255, 255);
  // the hook of the question mark: an arc over the top, then down to the stem
  c.Fill([](float x, float y) { return Ring(8, 6, 1.5f, 3.3f)(x, y) && !(x < 8 && y > 6); }, white);
  c.Fill(Box(7, 7.3f, 9.2f, 10, 0.3f), white);
  c.Fill(Disc(8.1f, 12.1f, 1.25f), white);
  return c;
}

void PutU16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// One .ico file with one image. With 24 bits, pixels covered less than half are masked out
// (and black in the colour bits); with 32 bits the alpha channel carries the edges and the
// mask marks the fully transparent pixels.
std::string IconFile(const Canvas& canvas, int bits) {
  const int size = canvas.size();
  const int colour_row = (size * bits / 8 + 3) / 4 * 4, mask_row = (size + 31) / 32 * 4;
  std::string colour, mask;
  for (int y = size - 1; y >= 0; --y) {  // bottom-up rows
    std::string row, mask_bits(mask_row, '\0');
    for (int x = 0; x < size; ++x) {
      uint8_t r, g, b, a;
      canvas.Pixel(x, y, &r, &g, &b, &a);
      const bool transparent = bits == 32 ? a == 0 : a < 128;
      if (transparent) {
        r = g = b = a = 0;
        mask_bits[x / 8] = static_cast<char>(mask_bits[x / 8] | (0x80 >> (x % 8)));
      }
      row += static_cast<char>(b);
      row += static_cast<char>(g);
      row += static_cast<char>(r);
      if (bits == 32) row += static_cast<char>(a);
    }
    row.resize(colour_row, '\0');
    colour += row;
    mask += mask_bits;
  }
  std::string image;
  PutU32(image, 40);
  PutU32(image, size);
  PutU32(image, size * 2);  // colour rows and mask rows
  PutU16(image, 1);
  PutU16(image, bits);
  PutU32(image, 0);
  PutU32(image, static_cast<uint32_t>(colour.size() + mask.size()));
  for (int i = 0; i < 4; ++i) PutU32(image, 0);
  image += colour + mask;

  std::string file;
  PutU16(file, 0);
  PutU16(file, 1);
  PutU16(file, 1);
  file += static_cast<char>(size);
  file += static_cast<char>(size);
  file += '\0';  // no palette
  file += '\0';
  PutU16(file, 1);
  PutU16(file, bits);
  PutU32(file, static_cast<uint32_t>(image.size()));
  PutU32(file, 22);
  return file + image;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icongen FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const struct {
    const char* name;
    Canvas canvas;
    int bits;
  } icons[] = {
      {"camera.ico", DrawCamera(), 32}, {"exit.ico", DrawExit(), 24},     {"folder.ico", DrawFolder(), 24},
      {"settings.ico", DrawSettings(), 32}, {"about.ico", DrawAbout(), 24},
  };
  for (const auto& icon : icons) {
    if (!WriteFile(folder + "/" + icon.name, IconFile(icon.canvas, icon.bits))) {
      std::fprintf(stderr, "icongen: cannot write %s/%s\n", folder.c_str(), icon.name);
      return 1;
    }
  }
  const struct {
    const char* name;
    Canvas (*draw)(int);
    int bits;
  } menu_icons[] = {{"exit", DrawExit, 24}, {"folder", DrawFolder, 24}, {"settings", DrawSettings, 32},
                    {"about", DrawAbout, 24}};
  for (const auto& icon : menu_icons)
    for (const int size : {20, 24, 32}) {
      const std::string name = std::string("larger/") + icon.name + "-" + std::to_string(size) + ".ico";
      if (!WriteFile(folder + "/" + name, IconFile(icon.draw(size), icon.bits))) {
        std::fprintf(stderr, "icongen: cannot write %s/%s (does the folder exist?)\n", folder.c_str(), name.c_str());
        return 1;
      }
    }
  return 0;
}
