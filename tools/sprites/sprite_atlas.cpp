// Packs rasterised sprites into one atlas: reads the manifest (names, borders, pivots), the PNG of
// each sprite, and writes <out>.png plus <out>.atlas (JSON: rect [x, y, w, h] from the top left,
// border [left, bottom, right, top], pivot). Each sprite's edge pixels are repeated into its
// padding so that filtering at the edges does not bleed in the neighbours.
//
//   sprite_atlas atlas.json png-folder out/ui
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Item {
  std::string name;
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  int x = 0, y = 0;
  nlohmann::ordered_json meta;
};

int fail(const std::string& what) {
  std::fprintf(stderr, "sprite_atlas: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: sprite_atlas manifest.json png-folder out-prefix");
  std::ifstream in(argv[1]);
  nlohmann::ordered_json manifest = nlohmann::ordered_json::parse(in, nullptr, false);
  if (manifest.is_discarded() || !manifest.contains("sprites")) return fail("manifest is not readable");
  const int pad = manifest.value("padding", 2);

  std::vector<Item> items;
  for (auto& [name, meta] : manifest["sprites"].items()) {
    Item it;
    it.name = name;
    it.meta = meta;
    std::string file = std::string(argv[2]) + "/" + name + ".png";
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &it.w, &it.h, &n, 4);
    if (!data) return fail("cannot read " + file);
    it.px.assign(data, data + size_t(it.w) * it.h * 4);
    stbi_image_free(data);
    items.push_back(std::move(it));
  }

  // Shelves, tallest first, in an atlas 1024 wide that grows in height as needed.
  std::vector<Item*> order;
  for (auto& it : items) order.push_back(&it);
  std::stable_sort(order.begin(), order.end(), [](Item* a, Item* b) { return a->h > b->h; });
  const int width = 1024;
  int x = 0, y = 0, shelf = 0;
  for (Item* it : order) {
    int w = it->w + 2 * pad, h = it->h + 2 * pad;
    if (w > width) return fail(it->name + " is wider than the atlas");
    if (x + w > width) y += shelf, x = 0, shelf = 0;
    it->x = x + pad;
    it->y = y + pad;
    x += w;
    shelf = std::max(shelf, h);
  }
  int height = 1;
  while (height < y + shelf) height *= 2;

  std::vector<unsigned char> atlas(size_t(width) * height * 4, 0);
  for (const Item& it : items)
    for (int yy = -pad; yy < it.h + pad; ++yy)
      for (int xx = -pad; xx < it.w + pad; ++xx) {
        int sx = std::clamp(xx, 0, it.w - 1), sy = std::clamp(yy, 0, it.h - 1);
        const unsigned char* s = &it.px[(size_t(sy) * it.w + sx) * 4];
        unsigned char* d = &atlas[(size_t(it.y + yy) * width + (it.x + xx)) * 4];
        std::copy(s, s + 4, d);
        // The repeated edge keeps its colour but not its ink, so nothing shows past the sprite.
        if (xx != sx || yy != sy) d[3] = 0;
      }

  std::string out = argv[3];
  if (!stbi_write_png((out + ".png").c_str(), width, height, 4, atlas.data(), width * 4))
    return fail("cannot write " + out + ".png");
  nlohmann::ordered_json j;
  j["texture"] = out.substr(out.find_last_of('/') + 1) + ".png";
  j["size"] = {width, height};
  j["pixelsPerUnit"] = 1;
  for (const Item& it : items) {
    nlohmann::ordered_json e;
    e["rect"] = {it.x, it.y, it.w, it.h};
    e["border"] = it.meta.value("border", std::vector<int>{0, 0, 0, 0});
    e["pivot"] = it.meta.value("pivot", std::vector<float>{0.5f, 0.5f});
    j["sprites"][it.name] = e;
  }
  std::ofstream o(out + ".atlas");
  o << j.dump(2) << "\n";
  if (!o) return fail("cannot write " + out + ".atlas");
  return 0;
}
