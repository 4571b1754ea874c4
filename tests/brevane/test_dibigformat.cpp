/*
 * Checks that TDibIGformat saves and loads bitmaps as PNG, BMP, CBMP and JPEG, and reads SVG
 * through a plug-in. Pictures are generated, written to a temporary folder, read back and
 * compared; for the failure cases the saved bytes are altered first and written again. Lee, which
 * decodes the pixels, and Lee_Cabecera_File, which gives only size and depth, are often run on the
 * same file because they must agree. The JPEG tests edit markers by hand or call libjpeg directly
 * to get files that TDibIGformat would not write.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "DibIGformat.h"
#include "FicheroUMB.h"
#include "common/TempFolder.h"

namespace {

// Each test gets its own fixture object and so its own temporary folder; dir_ holds its path. The
// helpers that use ASSERT return void, as gtest requires, and a failure inside them does not stop
// the calling test.
class DibIGformatTest : public testing::Test {
 protected:
  TempFolder temp_{"dibfmt"};
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
  }
  void TearDown() override {
    // The plug-in folder is static and outlives the test. The SVG test points it at its temporary
    // folder, so it is reset here, which gtest does even after a failed assertion.
    TDibIGformat::SetPlugInFolder(nullptr);
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }

  static std::vector<uint8_t> ReadAll(const std::string& path) {
    // A file that cannot be opened gives an empty vector, so callers check the size before they
    // index into it.
    std::vector<uint8_t> data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    // Must be an int: in a char, the byte 0xFF could not be told from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) data.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return data;
  }
  static void WriteAll(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data pointer, so fwrite is skipped, but the file is still
    // created with length 0.
    if (!data.empty()) {
      ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
    }
    std::fclose(f);
  }

  // A 5 x 3 picture with distinct colours and (for 32 bits) distinct alphas.
  static void MakePicture(TDibIGformat& dib, int32_t bits, bool topDown) {
    ASSERT_TRUE(dib.Create(5, topDown ? -3 : 3, 32));
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        // Alpha runs 40, 90, 140, 190, 240 across the columns, so a format that loses or shifts it
        // shows up at once.
        uint32_t a = bits == 32 ? uint32_t(40 + 50 * x) : 255u;
        dib.SetPixelBGRA(x, y, uint32_t(x * 60) | (uint32_t(y * 100) << 8) | (uint32_t(255 - x * 20) << 16) | (a << 24));
      }
    }
    if (bits != 32) {
    ASSERT_TRUE(dib.ConvertDIB_Bits(bits));
  }
  }

  // Compares through image coordinates, so two pictures stored in opposite row directions still
  // count as equal.
  static void ExpectSamePixels(const TDibIG& a, const TDibIG& b, int tolerance) {
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetAbsHeight(), b.GetAbsHeight());
    for (int y = 0; y < a.GetAbsHeight(); ++y) {
      for (int x = 0; x < a.GetWidth(); ++x) {
        uint32_t pa = a.GetPixelBGRA(x, y), pb = b.GetPixelBGRA(x, y);
        for (int c = 0; c < 32; c += 8) {
          // Both bytes are made int before subtracting; an unsigned difference would wrap below
          // zero and fail the tolerance check.
          int da = int((pa >> c) & 0xFF) - int((pb >> c) & 0xFF);
          ASSERT_LE(std::abs(da), tolerance) << "pixel " << x << "," << y << " byte " << c / 8;
        }
      }
    }
  }

  std::string dir_;
};

TEST_F(DibIGformatTest, RoundTripsEveryWritableFormat) {
  // The depth read back need not be the one saved: an 8-bit PNG returns as 24 bits, a 16-bit PNG
  // and a 24-bit CBMP as 32. Only JPEG is lossy and gets a tolerance. The upper-case names check
  // that the extension's case does not matter.
  struct Case {
    const char* file;
    int32_t bits;
    bool topDown;
    int32_t readBits;
    int tolerance;
  } cases[] = {
      {"a.png", 24, true, 24, 0},  {"b.png", 32, false, 32, 0}, {"c.png", 8, true, 24, 0},
      {"d.bmp", 24, false, 24, 0}, {"e.bmp", 32, true, 32, 0},  {"f.cbmp", 32, true, 32, 0},
      {"g.cbmp", 32, false, 32, 0}, {"h.cbmp", 24, false, 32, 0}, {"i.jpg", 24, true, 24, 12},
      {"j.JPEG", 24, false, 24, 12}, {"k.PNG", 16, true, 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TDibIGformat out;
    MakePicture(out, c.bits, c.topDown);
    DString error;
    ASSERT_TRUE(out.Guarda(Path(c.file).c_str(), &error)) << error.c_str();
    TDibIGformat in;
    ASSERT_TRUE(in.Lee(Path(c.file).c_str(), &error)) << error.c_str();
    EXPECT_EQ(in.GetBits(), c.readBits);
    // The picture is compared as it was after its own depth conversion, so even the 16-bit case
    // must match exactly.
    ExpectSamePixels(out, in, c.tolerance);
    int32_t w = 0, h = 0, bits = 0;
    ASSERT_TRUE(TDibIGformat::Lee_Cabecera_File(Path(c.file).c_str(), w, h, &bits, &error)) << error.c_str();
    EXPECT_EQ(w, 5);
    // The sign counts too: the header reader must report the same row direction as the full
    // reader.
    EXPECT_EQ(h, in.GetHeight());
    EXPECT_EQ(bits, c.readBits);
  }
}

TEST_F(DibIGformatTest, CbmpKeepsTheRowDirectionItWasSavedWith) {
  TDibIGformat pic;
  MakePicture(pic, 32, false);
  // The picture is made bottom-up and flipped before saving, so both the direction stored in the
  // file and the order of its rows must follow the flipped state.
  ASSERT_TRUE(pic.SetYDirection(false, 0));
  ASSERT_TRUE(pic.Guarda(Path("x.cbmp").c_str()));
  std::vector<uint8_t> bytes = ReadAll(Path("x.cbmp"));
  // 5 x 3 pixels of 4 bytes add 60 bytes to the header, with no row padding and nothing after
  // them.
  ASSERT_EQ(bytes.size(), size_t(CBMP_HEADER_SIZE + 5 * 3 * 4));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CBMP");
  EXPECT_EQ(bytes[16], 0);  // top-down
  // The first pixel stored is the top-left one, B, G, R, A.
  EXPECT_EQ(bytes[20], 0);
  // Pixel (0, 0) has blue 0, red 255 and alpha 40; its four bytes start at offset 20.
  EXPECT_EQ(bytes[22], 255);
  EXPECT_EQ(bytes[23], 40);
  TDibIGformat back;
  ASSERT_TRUE(back.Lee(Path("x.cbmp").c_str()));
  EXPECT_EQ(back.GetHeight(), -3);
}

TEST_F(DibIGformatTest, BrokenFilesFailCleanlyWithAReason) {
  TDibIGformat pic;
  MakePicture(pic, 32, true);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> broken;
  // Each format is damaged in four ways: no bytes at all, only the first 10, only the first half,
  // and bytes altered throughout.
  for (const char* ext : {"png", "bmp", "cbmp", "jpg"}) {
    std::string good = Path((std::string("good.") + ext).c_str());
    ASSERT_TRUE(pic.Guarda(good.c_str()));
    std::vector<uint8_t> bytes = ReadAll(good);
    // Guarantees that the slices below stay inside the vector.
    ASSERT_GT(bytes.size(), 40u);
    broken.push_back({std::string("empty.") + ext, {}});
    broken.push_back({std::string("header.") + ext, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)});
    broken.push_back({std::string("half.") + ext, std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2)});
    std::vector<uint8_t> garbage = bytes;
    // The first two bytes are spared, so BMP keeps its "BM" and JPEG its FF D8, and the damage has
    // to be noticed further on.
    for (size_t i = 2; i < garbage.size(); i += 3) garbage[i] ^= 0x5A;
    broken.push_back({std::string("garbage.") + ext, garbage});
  }
  // Absurd dimensions in otherwise well-formed headers.
  std::vector<uint8_t> cbmp = ReadAll(Path("good.cbmp"));
  // FF FF FF 7F, lowest byte first, is 2147483647, the largest int32_t. Multiplying it by anything
  // more than 1 overflows 32 bits.
  cbmp[8] = 0xFF;
  cbmp[9] = 0xFF;
  cbmp[10] = 0xFF;
  cbmp[11] = 0x7F;
  broken.push_back({"huge.cbmp", cbmp});
  std::vector<uint8_t> cbmpLong = ReadAll(Path("good.cbmp"));
  // One byte too many is also an error: the length must match the dimensions exactly.
  cbmpLong.push_back(0);
  broken.push_back({"long.cbmp", cbmpLong});
  std::vector<uint8_t> bmp = ReadAll(Path("good.bmp"));
  // The BMP height sits at offset 22, lowest byte first. Its sign gives the row direction, and
  // INT_MIN cannot be negated in 32 bits to get the row count.
  bmp[22] = 0;
  bmp[23] = 0;
  bmp[24] = 0;
  bmp[25] = 0x80;  // height INT_MIN
  broken.push_back({"minheight.bmp", bmp});
  std::vector<uint8_t> bmp2 = ReadAll(Path("good.bmp"));
  // Byte 21 is already 0 for a picture 5 pixels wide, so three bytes are enough.
  bmp2[18] = 0x00;
  bmp2[19] = 0x00;
  bmp2[20] = 0x01;  // width 65536
  broken.push_back({"wide.bmp", bmp2});
  std::vector<uint8_t> png = ReadAll(Path("good.png"));
  // The width turns from 00 00 00 05 into 7F 00 00 05, about 2130 million pixels.
  png[16] = 0x7F;  // width in IHDR (big-endian)
  broken.push_back({"huge.png", png});

  for (const auto& b : broken) {
    SCOPED_TRACE(b.first);
    WriteAll(Path(b.first.c_str()), b.second);
    TDibIGformat in;
    DString error;
    EXPECT_FALSE(in.Lee(Path(b.first.c_str()).c_str(), &error));
    EXPECT_FALSE(error.IsEmpty());
    // A failed read must leave the object without a bitmap, not with one that is partly filled.
    EXPECT_FALSE(in.IsValid());
  }
  // These files, written by the loop above, have damage that reaches the header. The "half" files
  // are left out because their header may still be whole.
  for (const char* name : {"huge.cbmp", "minheight.bmp", "wide.bmp", "huge.png", "header.png", "empty.jpg"}) {
    SCOPED_TRACE(name);
    // Starting at 100 shows that a failed call leaves the caller's variables alone.
    int32_t w = 100, h = 100;
    EXPECT_FALSE(TDibIGformat::Lee_Cabecera_File(Path(name).c_str(), w, h));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
  }
}

// Offset of the first marker with this code in a JPEG file (walking the segments up to the
// first scan), or 0.
size_t FindJpegMarker(const std::vector<uint8_t>& jpeg, uint8_t code) {
  // Starts after the two-byte start marker, so 0 is never a real result and can mean "not found".
  size_t pos = 2;
  // Four bytes must remain, because the marker and its length are both read below.
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
    if (jpeg[pos + 1] == code) return pos;
    // After a scan header comes coded data, not segments with lengths. The test comes after the
    // comparison, so 0xDA itself can still be found.
    if (jpeg[pos + 1] == 0xDA) break;
    // The stored length counts its own two bytes but not the marker: a length of 67 moves pos on
    // by 69.
    pos += 2 + ((size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3]);
  }
  return 0;
}

// A JPEG of a noisy picture (noise codes into many bytes).
std::vector<uint8_t> NoisyJpeg(const std::string& path, int32_t side) {
  // EXPECT is used because ASSERT cannot return from a function that gives back a value.
  TDibIGformat pic;
  EXPECT_TRUE(pic.Create(side, -side, 24));
  // A fixed seed gives the same picture on each call, so a second call with the same side saves
  // the same picture again.
  uint32_t seed = 12345;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      seed = seed * 1103515245u + 12345u;
      // The shift drops the low eight bits, the least random ones of this kind of generator, and
      // frees the top byte for an opaque alpha.
      pic.SetPixelBGRA(x, y, (seed >> 8) | 0xFF000000u);
    }
  }
  EXPECT_TRUE(pic.Guarda(path.c_str()));
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

// Rewrites only the size in a baseline frame header; the coded data stays. After the marker, two
// length bytes and one precision byte come height, then width, high byte first: 11585 is stored as
// 2D 41.
void SetJpegSize(std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height) {
  size_t sof = FindJpegMarker(jpeg, 0xC0);
  ASSERT_NE(sof, 0u);
  jpeg[sof + 5] = uint8_t(height >> 8);
  jpeg[sof + 6] = uint8_t(height);
  jpeg[sof + 7] = uint8_t(width >> 8);
  jpeg[sof + 8] = uint8_t(width);
}

TEST_F(DibIGformatTest, JpegWithTooFewBytesForItsPixelsIsRefused) {
  // A small picture whose frame claims 11585 x 11585: the coded data runs into the real end
  // marker long before the picture is complete. Refused from the header, by both readers,
  // before any pixel memory is taken.
  std::vector<uint8_t> bomb = NoisyJpeg(Path("small.jpg"), 8);
  // Fewer than 2000 bytes will claim 11585 x 11585 = 134,212,225 pixels.
  ASSERT_LT(bomb.size(), 2000u);
  SetJpegSize(bomb, 11585, 11585);
  WriteAll(Path("bomb.jpg"), bomb);
  TDibIGformat in;
  DString error;
  EXPECT_FALSE(in.Lee(Path("bomb.jpg").c_str(), &error));
  // This strstr returns a position, or -1 when the text is absent, so position 0 counts as found.
  EXPECT_NE(error.strstr("cannot come from"), -1) << error.c_str();
  int32_t w = 0, h = 0;
  // Cleared so that the next check cannot pass on the message of the previous call.
  error = "";
  EXPECT_FALSE(TDibIGformat::Lee_Cabecera_File(Path("bomb.jpg").c_str(), w, h, nullptr, &error));
  EXPECT_NE(error.strstr("cannot come from"), -1) << error.c_str();

  // The same picture claiming a size its bytes can carry still fails: its coded data ends
  // (at the end marker) long before the last row.
  std::vector<uint8_t> stretched = NoisyJpeg(Path("noisy.jpg"), 64);
  // From 64 x 64 to 256 x 256 is 16 times the pixels for the same coded data.
  SetJpegSize(stretched, 256, 256);
  WriteAll(Path("stretched.jpg"), stretched);
  error = "";
  EXPECT_FALSE(in.Lee(Path("stretched.jpg").c_str(), &error));
  EXPECT_NE(error.strstr("ends early"), -1) << error.c_str();
  // Cut inside the coded data without an end marker: the same answer.
  std::vector<uint8_t> noisy = NoisyJpeg(Path("noisy.jpg"), 64);
  // Three quarters of the file keeps the header whole, and the cut falls within the coded data.
  std::vector<uint8_t> cut(noisy.begin(), noisy.begin() + long(noisy.size() * 3 / 4));
  WriteAll(Path("cut.jpg"), cut);
  error = "";
  EXPECT_FALSE(in.Lee(Path("cut.jpg").c_str(), &error));
  EXPECT_NE(error.strstr("ends early"), -1) << error.c_str();
  // The unaltered file still reads, so the refusals above come from the edits, and the same object
  // can be used again after failed reads.
  EXPECT_TRUE(in.Lee(Path("noisy.jpg").c_str(), &error)) << error.c_str();
}

// A JPEG written by the library itself in a given colour space.
std::vector<uint8_t> EncodeRawJpeg(int components, J_COLOR_SPACE space) {
  // The error manager must be in place before jpeg_create_compress, which may already report
  // errors. The default one ends the process on a fatal error, so no return codes are checked
  // here.
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates the memory itself, and the caller has to free
  // it.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = 16;
  c.image_height = 16;
  c.input_components = components;
  c.in_color_space = space;
  // Must follow in_color_space, from which it picks the colour space of the file, and precede
  // jpeg_start_compress.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(16 * size_t(components), 100);
  // next_scanline is advanced by jpeg_write_scanlines, so the loop ends after 16 rows.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // buf and size are final only after jpeg_finish_compress. The bytes are copied before the buffer
  // is freed.
  std::vector<uint8_t> out(buf, buf + size);
  std::free(buf);
  return out;
}

TEST_F(DibIGformatTest, JpegHeaderReaderAndDecoderAgree) {
  std::vector<uint8_t> plain = NoisyJpeg(Path("plain.jpg"), 16);
  // The quantisation table comes before the frame header, so anything inserted here must be passed
  // over by both readers before they know the size.
  size_t dqt = FindJpegMarker(plain, 0xDB);
  ASSERT_NE(dqt, 0u);
  // Takes the bytes by value, so plain stays unchanged for the other cases.
  auto insertAt = [](std::vector<uint8_t> bytes, size_t at, const std::vector<uint8_t>& extra) {
    bytes.insert(bytes.begin() + long(at), extra.begin(), extra.end());
    return bytes;
  };
  // Over 1 MB of metadata segments before the frame.
  std::vector<uint8_t> metadata;
  for (int i = 0; i < 20; ++i) {
    std::vector<uint8_t> seg = {0xFF, 0xE2, 0xFF, 0xFF};
    // The length field FF FF is 65535 and includes itself; with the two marker bytes a segment
    // takes 65537. Twenty of them make 1,310,740 bytes.
    seg.resize(65537, 0x41);
    metadata.insert(metadata.end(), seg.begin(), seg.end());
  }
  // Stray bytes, fill bytes and a restart marker, which has no length field, must be skipped and
  // not taken for segments. "noframe" stops after the marker and length of the table, so no size
  // is ever found.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool readable;
  } cases[] = {
      {"plain.jpg", plain, true},
      {"metadata.jpg", insertAt(plain, dqt, metadata), true},
      {"stray.jpg", insertAt(plain, dqt, {0x00, 0x12, 0x34}), true},
      {"fill.jpg", insertAt(plain, dqt, {0xFF, 0xFF, 0xFF}), true},
      {"restart.jpg", insertAt(plain, dqt, {0xFF, 0xD0}), true},
      {"grey.jpg", EncodeRawJpeg(1, JCS_GRAYSCALE), true},
      {"cmyk.jpg", EncodeRawJpeg(4, JCS_CMYK), false},
      {"hierarchical.jpg", plain, false},
      {"noframe.jpg", std::vector<uint8_t>(plain.begin(), plain.begin() + long(dqt) + 4), false},
  };
  // Index 7 is "hierarchical.jpg", so this line depends on the order of the table. The frame
  // marker changes from C0 to C5, a frame type that both readers must refuse.
  cases[7].bytes[FindJpegMarker(plain, 0xC0) + 1] = 0xC5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(Path(c.name), c.bytes);
    TDibIGformat in;
    DString readError, headerError;
    bool read = in.Lee(Path(c.name).c_str(), &readError);
    int32_t w = 0, h = 0, bits = 0;
    bool header = TDibIGformat::Lee_Cabecera_File(Path(c.name).c_str(), w, h, &bits, &headerError);
    EXPECT_EQ(read, c.readable) << readError.c_str();
    EXPECT_EQ(header, c.readable) << headerError.c_str();
    // Size and depth are compared only when both succeeded; a disagreement about readability has
    // already failed above.
    if (read && header) {
      EXPECT_EQ(w, in.GetWidth());
      EXPECT_EQ(h, in.GetHeight());
      EXPECT_EQ(bits, in.GetBits());
    }
    if (!read) {
      EXPECT_FALSE(readError.IsEmpty());
    }
    if (!header) {
      EXPECT_FALSE(headerError.IsEmpty());
    }
  }
}

TEST_F(DibIGformatTest, UnknownExtensionsAndMissingFiles) {
  TDibIGformat pic;
  MakePicture(pic, 24, true);
  DString error;
  EXPECT_FALSE(pic.Guarda(Path("a.gif").c_str(), &error));
  // 29 is the length of the quoted text, so only the start of the message is fixed and the rest
  // may vary.
  EXPECT_EQ(error.strncmp("Unknown bitmap file extension", 29), 0) << error.c_str();
  TDibIGformat in;
  // No such file exists, yet the message must be about the extension and not about the missing
  // file.
  EXPECT_FALSE(in.Lee(Path("a.tga").c_str(), &error));
  EXPECT_EQ(error.strncmp("Unknown bitmap file extension", 29), 0) << error.c_str();
  EXPECT_FALSE(in.Lee(Path("noext").c_str(), &error));
  EXPECT_EQ(error.strncmp("Unknown bitmap file extension", 29), 0) << error.c_str();
  error = "";
  EXPECT_FALSE(in.Lee(Path("missing.png").c_str(), &error));
  EXPECT_FALSE(error.IsEmpty());
  // SVG can be read but not saved.
  EXPECT_FALSE(pic.Guarda(Path("b.svg").c_str(), &error));
  TDibIGformat empty;
  EXPECT_FALSE(empty.Guarda(Path("c.png").c_str(), &error));
  // A failed save leaves no file behind.
  EXPECT_NE(access(Path("c.png").c_str(), F_OK), 0);
}

TEST_F(DibIGformatTest, ReadsFromMemory) {
  TDibIGformat pic;
  MakePicture(pic, 32, true);
  ASSERT_TRUE(pic.Guarda(Path("m.png").c_str()));
  std::vector<uint8_t> bytes = ReadAll(Path("m.png"));
  TDibIGformat in;
  DString error;
  ASSERT_TRUE(in.LeeMemoria(bytes.data(), static_cast<int64_t>(bytes.size()), "png", &error)) << error.c_str();
  ExpectSamePixels(pic, in, 0);
  // The given extension chooses the decoder; the contents are not used to guess it, so PNG bytes
  // offered as "bmp" fail.
  EXPECT_FALSE(in.LeeMemoria(bytes.data(), static_cast<int64_t>(bytes.size()), "bmp", &error));
  EXPECT_FALSE(in.LeeMemoria(nullptr, 0, "png", &error));
}

TEST_F(DibIGformatTest, SvgGoesThroughThePlugIn) {
  const std::string fixture = std::string(ONDREL_FIXTURES) + "/brevane/bitmaps/square.svg";
  TDibIGformat svg;
  DString error;
  ASSERT_TRUE(svg.Lee(fixture.c_str(), &error)) << error.c_str();
  EXPECT_EQ(svg.GetWidth(), 8);
  EXPECT_EQ(svg.GetAbsHeight(), 6);
  EXPECT_EQ(svg.GetBits(), 32);
  // (4, 3) lies in the middle of the 8 x 6 picture, away from any softened edges.
  EXPECT_EQ(svg.GetPixelBGRA(4, 3), 0xFF0000FFu);  // opaque blue
  int32_t w = 0, h = 0;
  ASSERT_TRUE(TDibIGformat::Lee_Cabecera_File(fixture.c_str(), w, h, nullptr, &error)) << error.c_str();
  EXPECT_EQ(w, 8);
  // The header reader reports SVG pictures as top-down.
  EXPECT_EQ(h, -6);

  EXPECT_FALSE(svg.Lee((std::string(ONDREL_FIXTURES) + "/brevane/bitmaps/broken.svg").c_str(), &error));
  EXPECT_FALSE(error.IsEmpty());
  // svg held a good picture before this call, so the failed read must also have dropped the old
  // one.
  EXPECT_FALSE(svg.IsValid());

  // Without the module the reading fails and says why.
  TDibIGformat::SetPlugInFolder(dir_.c_str());
  error = "";
  EXPECT_FALSE(svg.Lee(fixture.c_str(), &error));
  EXPECT_NE(error.strstr("ZarnPlugIn_SVG.so"), -1) << error.c_str();
}

}  // namespace
