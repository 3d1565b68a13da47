#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/letterhead.h"

namespace kestrane::test {

inline void putBig32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

inline uint32_t crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A real, viewable PNG made here rather than taken from anywhere: a ring of colour rgb on white,
// size pixels square (at most 147, so that the pixels fit one stored deflate block).
inline std::string ringPng(int size, uint32_t rgb) {
  std::string pixels;
  const int centre2 = size - 1;  // twice the centre, so that the sums stay whole
  for (int y = 0; y < size; ++y) {
    pixels += '\0';  // filter type: none
    for (int x = 0; x < size; ++x) {
      const int dx = 2 * x - centre2, dy = 2 * y - centre2;
      const int r2 = dx * dx + dy * dy;
      const bool ring = r2 <= size * size && r2 >= size * size * 9 / 25;
      const uint32_t colour = ring ? rgb : 0xFFFFFFu;
      for (int shift = 16; shift >= 0; shift -= 8) pixels += static_cast<char>(colour >> shift);
    }
  }
  std::string zlib = "\x78\x01";
  zlib += '\x01';  // the last block, stored
  const auto length = static_cast<uint16_t>(pixels.size());
  zlib += static_cast<char>(length & 0xFF);
  zlib += static_cast<char>(length >> 8);
  zlib += static_cast<char>(~length & 0xFF);
  zlib += static_cast<char>((~length >> 8) & 0xFF);
  zlib += pixels;
  uint32_t a = 1, b = 0;
  for (char c : pixels) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  putBig32(zlib, b << 16 | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  auto chunk = [&png](std::string_view type, const std::string& data) {
    putBig32(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    putBig32(png, crc32(typed));
  };
  std::string header;
  putBig32(header, static_cast<uint32_t>(size));
  putBig32(header, static_cast<uint32_t>(size));
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  chunk("IHDR", header);
  chunk("IDAT", zlib);
  chunk("IEND", "");
  return png;
}

// The letterhead of the golden letterhead page and of the guide's picture: a made-up company
// (01632 960xxx and example.com are set aside for fiction) with its logo.
inline Letterhead goldenLetterhead() {
  Letterhead letterhead;
  letterhead.company = "Fenwick IT Services & Repair";
  letterhead.lines = {"12 Mill Lane, Bramford IP8 4AA", "Telephone 01632 960 123",
                      "help@fenwick-it.example | www.fenwick-it.example"};
  letterhead.logo = ringPng(48, 0x7A2E8C);
  letterhead.logoType = "image/png";
  letterhead.accent = "#7a2e8c";
  return letterhead;
}

}  // namespace kestrane::test
