// Opening, measuring and closing SVG sources; every error text of the reader.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "SvgTestSupport.h"
#include "common/TempFolder.h"

namespace ondrel_test {
namespace {

using SvgOpen = SvgPlugInTest;

// The rect reaches 100 by 100 but the root says 40 by 30, and the root wins. The height is
// reported negated, so 30 rows read as -30.
TEST_F(SvgOpen, RootSizeGivesTheRasterWhateverTheContent) {
  ASSERT_TRUE(Open(Svg(40, 30, "<rect x='0' y='0' width='100' height='100'/>"))) << m_errors.Joined();
  EXPECT_EQ(Val(m_info.width), 40);
  EXPECT_EQ(Val(m_info.height), -30);
  EXPECT_EQ(Val(m_info.flag), 1);
  EXPECT_EQ(Val(m_info.bitsPerPixel), 32);
  EXPECT_NE(Val(m_info.handle), nullptr);
  EXPECT_TRUE(m_errors.Texts().empty());
}

TEST_F(SvgOpen, WithoutRootSizeTheContentMeasuresIncludingControlPoints) {
  ASSERT_TRUE(Open("<svg><rect x='1' y='1' width='11.5' height='6.2'/></svg>")) << m_errors.Joined();
  // The size runs from the origin to the far edge and is rounded up: 1 + 11.5 = 12.5 gives 13, and
  // 1 + 6.2 = 7.2 gives 8. Measuring the rect alone would give 12 and 7.
  EXPECT_EQ(Val(m_info.width), 13);
  EXPECT_EQ(Val(m_info.height), -8);
  ASSERT_TRUE(Open("<svg><path d='M0 0 Q 30 40 10 10'/></svg>")) << m_errors.Joined();
  // The control point (30, 40) sets the size. The curve itself only reaches about x = 18 and y =
  // 23, so a tight box would be smaller.
  EXPECT_EQ(Val(m_info.width), 30);
  EXPECT_EQ(Val(m_info.height), -40);
  // Transforms count when measuring.
  ASSERT_TRUE(Open("<svg><rect transform='scale(2)' width='5' height='4'/></svg>"));
  EXPECT_EQ(Val(m_info.width), 10);
  EXPECT_EQ(Val(m_info.height), -8);
}

// The percent sign is dropped and not resolved against any viewport: '100%' gives 100 pixels.
TEST_F(SvgOpen, PercentRootWidthReadsAsItsNumber) {
  ASSERT_TRUE(Open("<svg width='100%' height='50'/>"));
  EXPECT_EQ(Val(m_info.width), 100);
  EXPECT_EQ(Val(m_info.height), -50);
}

// No root size and no content is still a successful open; only asking for a scale makes the zero
// size an error.
TEST_F(SvgOpen, EmptyDocumentIsZeroByZero) {
  ASSERT_TRUE(Open("<svg/>"));
  EXPECT_EQ(Val(m_info.width), 0);
  EXPECT_EQ(Val(m_info.height), 0);
}

// A root size, the parameter text passed with it and the raster size expected. expectH is written
// positive and negated in the check.
struct ParamCase {
  const char* params;
  int w, h;
  int expectW, expectH;
};

// WithParamInterface adds the parameter to the existing SVG fixture, which already derives from a
// GoogleTest base class.
class SvgParams : public SvgPlugInTest, public ::testing::WithParamInterface<ParamCase> {};

// /x and /y ask for a width and a height, /s for a percentage. Each gives one scale for both axes,
// and the largest of those given is used: on a 400 by 400 image /x=800/y=100 gives 2 and 0.25, so
// 800 by 800.
TEST_P(SvgParams, LargestScaleWins) {
  const ParamCase& c = GetParam();
  ASSERT_TRUE(Open(Svg(c.w, c.h, ""), c.params)) << m_errors.Joined();
  EXPECT_EQ(Val(m_info.width), c.expectW);
  EXPECT_EQ(Val(m_info.height), -c.expectH);
}

// The largest scale is taken among the parameters present, not against 1, so /s=50 alone shrinks
// 400 to 200. Zero and negative values are passed over: /x=-5/s=150 leaves 1.5, and 10 by 3
// becomes 15 by 4.5, rounded up to 5. Keys are case-sensitive, so /X=800 changes nothing, and a
// null text counts as an empty one.
INSTANTIATE_TEST_SUITE_P(Texts, SvgParams,
                         ::testing::Values(ParamCase{"/x=800", 400, 400, 800, 800},
                                           ParamCase{"/x=800/y=100", 400, 400, 800, 800},
                                           ParamCase{"/y=100 /x=800", 400, 400, 800, 800},
                                           ParamCase{"/s=50", 400, 400, 200, 200},
                                           ParamCase{"/x=0", 400, 400, 400, 400},
                                           ParamCase{"", 400, 400, 400, 400},
                                           ParamCase{nullptr, 400, 400, 400, 400},
                                           ParamCase{"/y=200", 400, 100, 800, 200},
                                           ParamCase{"/x=-5/s=150", 10, 3, 15, 5},
                                           ParamCase{"/X=800", 400, 400, 400, 400}));

// A scale from /x is the wanted width divided by the image's, which has no value for width 0. The
// open fails and leaves no handle to close.
TEST_F(SvgOpen, ScaleForAZeroSizedImageIsRefused) {
  EXPECT_FALSE(Open("<svg/>", "/x=100"));
  EXPECT_EQ(m_errors.Joined(), "Invalid scale parameter for an image of size 0");
  EXPECT_EQ(Val(m_info.handle), nullptr);
}

TEST_F(SvgOpen, ImpossiblySizedImageIsRefused) {
  EXPECT_FALSE(Open("<svg width='1e12' height='10'/>"));
  EXPECT_EQ(m_errors.Joined(), "SVG image size out of range");
  m_errors.Clear();
  // The limit also holds after scaling: 2000000000 percent is a factor of 20 million, which turns
  // the valid width 1000 into 2e10, beyond a 32-bit integer.
  EXPECT_FALSE(Open("<svg width='1000' height='10'/>", "/s=2000000000"));
  EXPECT_EQ(m_errors.Joined(), "SVG image size out of range");
}

TEST_F(SvgOpen, OpensFromAFile) {
  ASSERT_TRUE(OpenSource(std::string(ONDREL_FIXTURES) + "/svg/shapes.svg")) << m_errors.Joined();
  EXPECT_EQ(Val(m_info.width), 200);
  EXPECT_EQ(Val(m_info.height), -150);
}

TEST_F(SvgOpen, FileOfExactlyTwoPiecesIsReadWhole) {
  // The reader takes 512-byte pieces; a file ending on a piece boundary ends
  // with an empty final piece.
  std::string text = "<svg width='7' height='9'><!--";
  const std::string tail = "--></svg>";
  // The comment is padded to make the length exact: 30 characters of opening and 9 of tail leave
  // 985 of filler, 1024 in all.
  text.append(1024 - text.size() - tail.size(), 'x');
  text += tail;
  ASSERT_EQ(text.size(), 1024u);
  const TempFolder folder("svg_two_pieces");
  const std::string path = folder / "two_pieces.svg";
  {
    // Binary mode keeps the byte count exact, and the inner scope closes the stream so that all
    // bytes are on disk before the plug-in reads the file.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  ASSERT_TRUE(OpenSource(path)) << m_errors.Joined();
  EXPECT_EQ(Val(m_info.width), 7);
  EXPECT_EQ(Val(m_info.height), -9);
  std::remove(path.c_str());
}

// Closing has no result to check, so both calls pass by returning; the first must also leave the
// handle null.
TEST_F(SvgOpen, CloseWithNullHandleDoesNothing) {
  TInfoRaster info = MakeInfoRaster();
  X().Cierra_Raster(&info);
  X().Cierra_Raster(nullptr);
  EXPECT_EQ(Val(info.handle), nullptr);
}

// A record without a handle, a null record and a null record for the open are all refused with the
// same text, one message per call, before any bitmap is allocated.
TEST_F(SvgOpen, ZoneWithoutHandleOrRecordsIsRefused) {
  TInfoRaster info = MakeInfoRaster();
  BitBuffer buffer;
  EXPECT_EQ(X().Abre_Zona(&info, 0, 1, 0, 1, 0, 0, buffer.Record(), m_errors.Callback(), nullptr), 0);
  EXPECT_EQ(X().Abre_Zona(nullptr, 0, 1, 0, 1, 0, 0, buffer.Record(), m_errors.Callback(), nullptr), 0);
  EXPECT_FALSE(X().Abre_Raster("x.svg", nullptr, m_errors.Callback()));
  EXPECT_EQ(m_errors.Texts().size(), 3u);
  for (const std::string& t : m_errors.Texts()) EXPECT_EQ(t, "Err, datos = NULL");
  EXPECT_EQ(buffer.AllocationCount(), 0);
  // A null error sink is simply not called.
  EXPECT_EQ(X().Abre_Zona(&info, 0, 1, 0, 1, 0, 0, buffer.Record(), nullptr, nullptr), 0);
}

// The document opens normally; the failure comes only when the zone asks the buffer for its
// bitmap.
TEST_F(SvgOpen, FailedAllocationIsReported) {
  ASSERT_TRUE(Open(Svg(4, 4, "")));
  BitBuffer buffer;
  buffer.FailAllocation(true);
  EXPECT_EQ(Zone(buffer), 0);
  EXPECT_EQ(m_errors.Joined(), "Out of memory creating bit bufffer for SVG");
}

// An rmap source names a block of memory by its decimal address and length. The block must
// therefore outlive the opens that use it.
TEST_F(SvgOpen, RmapTextIsParsedStrictly) {
  const std::string block = Svg(3, 2, "");
  const std::string good = RmapOf(block);
  // The well-formed text opens first, which shows that the address is good and that the refusals
  // below come from the syntax alone.
  ASSERT_TRUE(OpenSource(good)) << m_errors.Joined();
  EXPECT_EQ(Val(m_info.width), 3);
  const std::string addr = std::to_string(reinterpret_cast<uintptr_t>(block.data()));
  // The address and the length must both be plain decimal digits, not zero for the address, with
  // nothing around them. The entries try a missing or empty part, a trailing letter, a space, a
  // sign, and numbers too long for an integer.
  const std::string bad[] = {
      "rmap:" + addr,
      "rmap:" + addr + ",",
      "rmap:" + addr + ",12x",
      "rmap: " + addr + ",12",
      "rmap:+" + addr + ",12",
      "rmap:" + addr + ",-12",
      "rmap:0,12",
      "rmap:abc,12",
      "rmap:99999999999999999999999,1",
      "rmap:" + addr + ",99999999999999999999999",
      "rmap:,12",
  };
  for (const std::string& source : bad) {
    m_errors.Clear();
    EXPECT_FALSE(OpenSource(source)) << source;
    // The message repeats the whole source text, prefix included, and ends with a newline.
    EXPECT_EQ(m_errors.Joined(), "bad file param " + source + "\n");
  }
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct ErrorCase {
  const char* name;
  const char* svg;
  const char* error;
};

class SvgErrors : public SvgPlugInTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SvgErrors, ReachTheErrorSinkAndFailTheOpen) {
  const ErrorCase& c = GetParam();
  EXPECT_FALSE(Open(c.svg));
  // Exactly one message is expected: a failure deep in the parser must not be reported again on
  // its way out.
  ASSERT_EQ(m_errors.Texts().size(), 1u) << m_errors.Joined();
  EXPECT_EQ(m_errors.Texts()[0], c.error);
  EXPECT_EQ(Val(m_info.handle), nullptr);
}

// The texts are compared whole, including the newline that ends the XML ones. 'M 0' and 'M 0 L 1
// 1' both lack a y, but the first runs into the end of the path and the second into another
// command, so their errors differ. The relative arc 'a' is reported as 'A'. Numbers that overflow
// a double and the word nan are refused, not carried into the geometry.
const ErrorCase kErrorCases[] = {
    {"Xml", "<svg><g></svg>", "mismatched tag at line 1\n"},
    {"XmlLine", "<svg>\n<g>\n</svg>", "mismatched tag at line 3\n"},
    {"Empty", "", "no element found at line 1\n"},
    {"InvalidCharacter", "<svg><path d='M 0 0 L 10 ! 5'/></svg>", "path_tokenizer::next : Invalid Character !"},
    {"UnexpectedEnd", "<svg><path d='M 0'/></svg>", "parse_path: Unexpected end of path"},
    {"MissingParameters", "<svg><path d='M 0 L 1 1'/></svg>", "parse_path: Command M: bad or missing parameters"},
    {"Arc", "<svg><path d='M 0 0 A 1 1 0 0 0 5 5'/></svg>", "parse_path: Command A: NOT IMPLEMENTED YET"},
    {"ArcRelative", "<svg><path d='M 0 0 a 1 1 0 0 0 5 5'/></svg>", "parse_path: Command A: NOT IMPLEMENTED YET"},
    {"InvalidCommand", "<svg><path d='M 0 0 F 1'/></svg>", "parse_path: Invalid Command F"},
    {"NestedPath", "<svg><path d='M0 0'><path d='M1 1'/></path></svg>", "start_element: Nested path"},
    {"RectWidth", "<svg><rect width='-5' height='3'/></svg>", "parse_rect: Invalid width: -5.000000"},
    {"RectHeight", "<svg><rect width='5' height='-2'/></svg>", "parse_rect: Invalid height: -2.000000"},
    {"PolyEmpty", "<svg><polyline points=''/></svg>", "parse_poly: Too few coordinates"},
    {"PolySingle", "<svg><polygon points='4'/></svg>", "parse_poly: Too few coordinates"},
    {"PolyOdd", "<svg><polyline points='1 2 3'/></svg>", "parse_poly: Odd number of coordinates"},
    {"ColorName", "<svg><rect fill='abcdefghijklmnopqrstuvwxyz'/></svg>",
     "parse_color: Invalid color name 'abcdefghijklmnopqrstuvwxyz'"},
    {"TransformSyntax", "<svg><g transform='translate(1,2'/></svg>", "parse_transform_args: Invalid syntax"},
    {"TransformNoParen", "<svg><g transform='scale 2'/></svg>", "parse_transform_args: Invalid syntax"},
    {"TransformTooMany", "<svg><g transform='translate(1,2,3)'/></svg>", "parse_transform_args: Too many arguments"},
    {"Matrix", "<svg><g transform='matrix(1,2,3)'/></svg>", "parse_matrix: Invalid number of arguments"},
    {"Rotate", "<svg><g transform='rotate(1,2)'/></svg>", "parse_rotate: Invalid number of arguments"},
    {"EmptyStack", "<linearGradient fill='red'/>", "cur_attr : Attribute stack is empty"},
    {"HugeNumber", "<svg><rect width='1e999' height='3'/></svg>", "parse_number: Invalid number '1e999'"},
    {"HugePathNumber", "<svg><path d='M 0 0 L 1e999 0'/></svg>", "parse_number: Invalid number '1e999'"},
    {"NotANumber", "<svg><g stroke-width='nan'/></svg>", "parse_number: Invalid number 'nan'"},
};

INSTANTIATE_TEST_SUITE_P(Texts, SvgErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(SvgOpen, MissingFileIsReported) {
  EXPECT_FALSE(OpenSource("/nonexistent/folder/map.svg"));
  EXPECT_EQ(m_errors.Joined(), "Couldn't open file /nonexistent/folder/map.svg");
}

// Content the reader does not know must neither fail the open nor stop it from reading on. The
// root gives a size, so only the result of the open is checked.
TEST_F(SvgOpen, UnknownElementsAndAttributesAreIgnored) {
  EXPECT_TRUE(Open(Svg(5, 5, "<desc>x</desc><ellipse rx='3'/><rect width='2' height='2' bogus='1'/>")))
      << m_errors.Joined();
  EXPECT_TRUE(Open(Svg(5, 5, "<stop style='stop-color:red'/><feGaussianBlur stdDeviation='3'/>")))
      << m_errors.Joined();
}

// The root need not be an svg element. Without one there is no declared size, so the rect's own
// extent gives 4 by 3.
TEST_F(SvgOpen, RootThatIsNotSvgDoesNotFailAtItsEndTag) {
  ASSERT_TRUE(Open("<rect x='0' y='0' width='4' height='3'/>")) << m_errors.Joined();
  EXPECT_EQ(Val(m_info.width), 4);
  EXPECT_EQ(Val(m_info.height), -3);
}

// All 5000 groups are open at once when the rect is reached, so whatever the reader keeps per open
// element must grow that far.
TEST_F(SvgOpen, DeepNestingOpens) {
  std::string body;
  const int depth = 5000;
  for (int i = 0; i < depth; ++i) body += "<g>";
  body += "<rect width='2' height='2'/>";
  for (int i = 0; i < depth; ++i) body += "</g>";
  EXPECT_TRUE(Open(Svg(4, 4, body))) << m_errors.Joined();
}

// The vertex storage keeps its vertices in blocks of 256. A file whose vertices end
// exactly at a block boundary opens, measures and renders like any other.
TEST_F(SvgOpen, PathEndingOnAVertexBlockBoundaryOpens) {
  ASSERT_TRUE(OpenSource(std::string(ONDREL_FIXTURES) + "/svg/path256.svg")) << m_errors.Joined();
  // The zone goes into the fixture's buffer rather than a local one because At takes only a
  // position.
  m_buffer = std::make_unique<BitBuffer>();
  ASSERT_EQ(Zone(*m_buffer), 1) << m_errors.Joined();
  EXPECT_EQ(At(50, 50), (Bgra{0xc0, 0x60, 0x20, 255}));
  EXPECT_EQ(At(2, 2), kClear);

  // Generated: paths and polygons whose vertices (the close included) end on and around
  // the boundaries of the first and second blocks.
  struct Case {
    const char* element;
    int points;
  };
  // Paths of 255, 256 and 257 points fall just before, on and just after the first boundary, and
  // 512 ends the second block. A polygon adds its close as a vertex, so 255 points fill the block
  // and 256 go one past it.
  for (const Case& c : {Case{"path", 255}, Case{"path", 256}, Case{"path", 257}, Case{"path", 512},
                        Case{"polygon", 255}, Case{"polygon", 256}}) {
    SCOPED_TRACE(std::string(c.element) + " of " + std::to_string(c.points) + " points");
    const bool path = std::string(c.element) == "path";
    std::string points;
    // x runs from 2 to 61 and starts over, while y alternates between 2 and 30, so the outline
    // stays clear of the image's last column and row.
    for (int i = 0; i < c.points; ++i) {
      // A zigzag between two rows, so that every point is a vertex of its own.
      points += std::to_string(2 + i % 60) + "," + std::to_string(i % 2 == 0 ? 2 : 30) + " ";
      // Only the first point belongs to the move; the L after it makes the rest line segments: 'M
      // 2,2 L 3,30 4,2 ...'.
      if (path && i == 0) points += "L ";
    }
    const std::string shape = path ? "<path fill='red' d='M " + points + "'/>"
                                   : "<polygon fill='red' points='" + points + "'/>";
    Render(Svg(64, 32, shape));
    // The corner lies outside the zigzag. Colour there would mean that a stray vertex had been
    // read past the real ones.
    EXPECT_EQ(At(63, 31), kClear);
  }
}

TEST_F(SvgOpen, ReopeningReplacesTheDocument) {
  ASSERT_TRUE(Open(Svg(4, 4, "")));
  void* first = m_info.handle;
  // The handle is released through the record before the record is used again, since the next open
  // writes a new handle over it.
  X().Cierra_Raster(&m_info);
  ASSERT_TRUE(Open(Svg(6, 2, "")));
  // The new handle is not compared with the old one, because the allocator may hand out the same
  // address again. The width, 6 instead of 4, shows that the document was replaced.
  EXPECT_NE(Val(m_info.handle), nullptr);
  EXPECT_EQ(Val(m_info.width), 6);
  (void)first;
}

}  // namespace
}  // namespace ondrel_test
