// Writes the demo image: a synthetic 32 KB ROM laid out the way the demo
// scripts in examples/demo describe it (see the table below).
//
//   0x0000-0x5FFF  program area (left erased: 0xFF)
//   0x6000  pressure axis, 16 bytes (scale 1.75: column 8 is atmospheric)
//   0x6010  low-cam rpm axis, 20 bytes (6-bit mantissa, 2-bit exponent)
//   0x6030  high-cam rpm axis, 20 bytes (35.2 rpm per step)
//   0x6100  Fuel Lo: 16 x 20 cells row by row, then 16 column multipliers
//   0x6300  Fuel Hi: the same
//   0x6500  Ign Lo: 16 x 20 cells, (byte - 24) / 4 degrees
//   0x6700  Ign Hi: the same
//   0x6900  rev limit, cam changeover and launch limit: three words (rpm)
//   0x6910  flag byte: bit 0 knock sensor, bit 1 closed-loop idle, bit 2 fan at start
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kImageSize = 32768;
constexpr int kColumns = 16;
constexpr int kRows = 20;

std::vector<uint8_t> image(kImageSize, 0xFF);

void PutWord(int address, int value) {
  image[address] = static_cast<uint8_t>(value & 0xFF);
  image[address + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The rpm a low-cam axis byte stands for.
int LowCamRpm(int b) {
  int m = (64 + b % 64) << (b / 64);
  return m * 7815 / 1000;
}

int NearestLowCamByte(int rpm) {
  int best = 0;
  for (int b = 1; b < 256; ++b)
    if (std::abs(LowCamRpm(b) - rpm) < std::abs(LowCamRpm(best) - rpm)) best = b;
  return best;
}

// Load and speed as fractions 0..1 of a cell's column and row.
double Load(int c) { return c / double(kColumns - 1); }
double Speed(int r) { return r / double(kRows - 1); }

double FuelValue(int c, int r, double camFactor) {
  double load = Load(c), speed = Speed(r);
  return camFactor * (120 + 520 * load + 160 * speed + 60 * load * speed);
}

double IgnitionValue(int c, int r, double camOffset) {
  double load = Load(c), speed = Speed(r);
  return camOffset + 10 + 24 * speed * (1 - 0.6 * load) - 8 * load;
}

// Fuel maps keep one multiplier per column: the smallest that lets the
// column's largest value fit a byte in steps of multiplier / 4.
void PutFuelMap(int address, double camFactor) {
  for (int c = 0; c < kColumns; ++c) {
    double largest = 0;
    for (int r = 0; r < kRows; ++r) largest = std::fmax(largest, FuelValue(c, r, camFactor));
    int n = static_cast<int>(largest * 4);
    int multiplier = (n + 254) / 255;
    if (multiplier < 1) multiplier = 1;
    for (int r = 0; r < kRows; ++r)
      image[address + r * kColumns + c] =
          static_cast<uint8_t>(static_cast<int>(FuelValue(c, r, camFactor) * 4 / multiplier));
    image[address + kColumns * kRows + c] = static_cast<uint8_t>(multiplier);
  }
}

void PutIgnitionMap(int address, double camOffset) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      image[address + r * kColumns + c] =
          static_cast<uint8_t>(static_cast<int>(IgnitionValue(c, r, camOffset) * 4 + 24));
}

void Build() {
  // Pressure: from deep vacuum to about 9 psi of boost, atmospheric in column 8.
  for (int c = 0; c < kColumns; ++c)
    image[0x6000 + c] = static_cast<uint8_t>((300 + c * 87.5) * 255 / 1750 + 0.5);
  for (int r = 0; r < kRows; ++r) {
    image[0x6010 + r] = static_cast<uint8_t>(NearestLowCamByte(700 + r * 300));
    image[0x6030 + r] = static_cast<uint8_t>((2500 + r * 300) / 35.2 + 0.5);
  }
  PutFuelMap(0x6100, 1.0);
  PutFuelMap(0x6300, 1.12);
  PutIgnitionMap(0x6500, 0.0);
  PutIgnitionMap(0x6700, 3.0);
  PutWord(0x6900, 7200);
  PutWord(0x6902, 5400);
  PutWord(0x6904, 4000);
  image[0x6910] = 0x03;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo-rom OUTPUT.bin\n");
    return 2;
  }
  Build();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(image.data(), 1, image.size(), out) != image.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "make-demo-rom: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
