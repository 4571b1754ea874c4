// The monitor's size from its EDID and the physical resolution.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Edid.h"
#include "common/TempFolder.h"

namespace {

// Tests the path from a monitor's EDID to its physical resolution: reading the picture size in
// millimetres, then turning pixels and millimetres into dots per inch. The helper builds a block
// holding just the header and the three size bytes, and leaves those bytes out when the block ends
// before index 68. The parser tests pass such blocks directly; the folder tests write them to disk
// for the search over connectors.
std::vector<uint8_t> EdidWithSize(uint8_t b66, uint8_t b67, uint8_t b68, size_t size = 128) {
  std::vector<uint8_t> edid(size, 0);
  const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  for (size_t i = 0; i < 8 && i < size; i++) edid[i] = header[i];
  if (size > 68) {
    edid[66] = b66;
    edid[67] = b67;
    edid[68] = b68;
  }
  return edid;
}

TEST(EdidParser, ImageSizeFromTheFirstDetailedTiming) {
  struct Case {
    uint8_t b66, b67, b68;
    int32_t width, height;
  };
  // Byte 66 is the low part of the width and the upper half of byte 68 its high part: 0x30 + 2 *
  // 256 = 560. Height takes byte 67 and the lower half: 0x1B + 1 * 256 = 283.
  const Case cases[] = {
      {0x30, 0x1B, 0x21, 560, 283},  // upper nibbles carry bits 8-11
      {0x00, 0x00, 0x00, 0, 0},      // the monitor does not say
      {0xFF, 0xFF, 0xFF, 4095, 4095},
      {0x2F, 0x1A, 0x00, 47, 26},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> edid = EdidWithSize(c.b66, c.b67, c.b68);
    // Starting at -7 shows that the parser really wrote the result, since 0 is a valid answer in
    // the table.
    int32_t w = -7, h = -7;
    ASSERT_TRUE(ParseEdidImageSizeMm(edid.data(), edid.size(), w, h));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

TEST(EdidParser, TooShortDataIsRefused) {
  int32_t w = -7, h = -7;
  const std::vector<uint8_t> shortEdid = EdidWithSize(0, 0, 0, 68);
  EXPECT_FALSE(ParseEdidImageSizeMm(shortEdid.data(), shortEdid.size(), w, h));
  EXPECT_FALSE(ParseEdidImageSizeMm(nullptr, 128, w, h));
  // A refused block leaves the caller's value as it was.
  EXPECT_EQ(w, -7);
  // 69 bytes is the shortest accepted length, because index 68 is the last one read.
  const std::vector<uint8_t> exact = EdidWithSize(0x30, 0x1B, 0x21, 69);
  EXPECT_TRUE(ParseEdidImageSizeMm(exact.data(), exact.size(), w, h));
}

TEST(EdidParser, PhysicalDpiUsesRealArithmeticTruncatedAtTheEnd) {
  struct Case {
    int32_t pixels, mm, dpi;
  };
  const Case cases[] = {
      {1920, 560, 87},  // 87.09; whole-number division first would give 76
      {1080, 283, 96},  // 96.93
      {800, 154, 131},  // 131.9
      {254, 254, 25},   // exactly 25.4
      {1920, 0, -1},    // unknown size
      {0, 300, -1},
      {1920, -5, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PhysicalDpiFromMm(c.pixels, c.mm), c.dpi) << c.pixels << " px / " << c.mm << " mm";
  }
}

// A folder laid out like /sys/class/drm.
class DrmFolder : public ::testing::Test {
 protected:
  // With an empty root the connector folders would be created directly under "/", so the test
  // stops here.
  void SetUp() override { ASSERT_FALSE(root.empty()); }
  void Write(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  void Connector(const std::string& name, const char* status, const std::vector<uint8_t>& edid) {
    const std::string folder = root + "/" + name;
    mkdir(folder.c_str(), 0755);
    Write(folder + "/status", std::vector<uint8_t>(status, status + std::string(status).size()));
    Write(folder + "/edid", edid);
  }

  TempFolder temp_{"drm"};
  // Initialised from temp_, which therefore has to be declared first.
  std::string root = temp_.path();
};

TEST_F(DrmFolder, FirstConnectedConnectorWithAnEdidWins) {
  // This one has a readable size, 16 x 16, so only its status can rule it out.
  Connector("card0-DP-1", "disconnected\n", EdidWithSize(0x10, 0x10, 0x00));
  Connector("card0-HDMI-A-1", "connected\n", {});  // connected, EDID unreadable
  Connector("card0-HDMI-A-2", "connected\n", EdidWithSize(0x30, 0x1B, 0x21));
  Connector("card1-eDP-1", "connected\n", EdidWithSize(0x20, 0x20, 0x00));
  int32_t w = 0, h = 0;
  ASSERT_TRUE(ReadMonitorSizeFromDrm(root.c_str(), w, h));
  EXPECT_EQ(w, 560);
  EXPECT_EQ(h, 283);
}

TEST_F(DrmFolder, NothingConnectedOrNoFolderIsUnknown) {
  Connector("card0-DP-1", "disconnected\n", EdidWithSize(0x30, 0x1B, 0x21));
  int32_t w = 0, h = 0;
  EXPECT_FALSE(ReadMonitorSizeFromDrm(root.c_str(), w, h));
  EXPECT_FALSE(ReadMonitorSizeFromDrm((root + "/missing").c_str(), w, h));
  EXPECT_FALSE(ReadMonitorSizeFromDrm(nullptr, w, h));
}

}  // namespace
