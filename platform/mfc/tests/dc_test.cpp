// The recording device context, the window's paint protocol and the SVG picture.

#include <mfc/afxwin.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

namespace {

int countOf(const mfc::Recording& r, mfc::DcOp op) {
    int n = 0;
    for (const mfc::DcCall& c : r) n += c.op == op;
    return n;
}

TEST(RecordingDc, SelectionHandsBackThePreviousObjectAndStampsTheState) {
    CDC dc;
    CPen red, blue, uncreated;
    ASSERT_TRUE(red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
    ASSERT_TRUE(blue.CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
    CPen* original = dc.SelectObject(&red);
    ASSERT_NE(original, nullptr);  // the context's own pen
    EXPECT_EQ(original->info().color, RGB(0, 0, 0));
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.SelectObject(&uncreated), nullptr);  // refused, blue stays
    dc.MoveTo(1, 2);
    EXPECT_TRUE(dc.LineTo(10, 2));
    EXPECT_EQ(dc.SelectObject(original), &blue);
    dc.LineTo(10, 20);

    const mfc::Recording& r = dc.recording();
    ASSERT_EQ(countOf(r, mfc::DcOp::kLineTo), 2);
    const mfc::DcCall* lines[2] = {};
    int k = 0;
    for (const mfc::DcCall& c : r)
        if (c.op == mfc::DcOp::kLineTo)
            lines[k++] = &c;
    EXPECT_EQ(lines[0]->from, CPoint(1, 2));
    EXPECT_EQ(lines[0]->to, CPoint(10, 2));
    EXPECT_EQ(lines[0]->state.pen.color, RGB(0, 0, 255));
    EXPECT_EQ(lines[1]->from, CPoint(10, 2));
    EXPECT_EQ(lines[1]->state.pen.color, RGB(0, 0, 0));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, 20));
}

TEST(RecordingDc, TextColoursClipAndRectangles) {
    CDC dc;
    EXPECT_EQ(dc.SetTextColor(RGB(1, 1, 1)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RGB(2, 2, 2)), RGB(1, 1, 1));
    EXPECT_EQ(dc.SetBkColor(RGB(9, 9, 9)), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkMode(77), 0);  // not a mode: nothing changes
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);

    CRgn clip;
    ASSERT_TRUE(clip.CreateRectRgn(0, 0, 40, 30));
    EXPECT_EQ(dc.SelectClipRgn(&clip), SIMPLEREGION);
    CRgn uncreated;
    EXPECT_EQ(dc.SelectClipRgn(&uncreated), RGN_ERROR);

    LOGFONT lf{};
    lf.lfHeight = 11;
    lf.lfEscapement = lf.lfOrientation = 900;
    std::wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* previousFont = dc.SelectObject(&font);
    ASSERT_NE(previousFont, nullptr);
    EXPECT_EQ(dc.GetTextExtent(L"200"), CSize(18, 11));
    EXPECT_TRUE(dc.TextOut(5, 6, L"200"));
    EXPECT_FALSE(dc.TextOut(0, 0, nullptr, 3));
    dc.Rectangle(99, 99, 102, 102);
    CBrush green;
    ASSERT_TRUE(green.CreateSolidBrush(RGB(0, 255, 0)));
    const CRect all(0, 0, 40, 30);
    dc.FillRect(&all, &green);
    CBrush uncreatedBrush;
    dc.FillRect(&all, &uncreatedBrush);  // nothing to fill with

    const mfc::Recording& r = dc.recording();
    const mfc::DcCall& text = *std::find_if(
        r.begin(), r.end(), [](const mfc::DcCall& c) { return c.op == mfc::DcOp::kTextOut; });
    EXPECT_EQ(text.text, L"200");
    EXPECT_EQ(text.to, CPoint(5, 6));
    EXPECT_EQ(text.extent, CSize(18, 11));
    EXPECT_EQ(text.state.font.face, L"Arial");
    EXPECT_EQ(text.state.font.escapement, 900);
    EXPECT_EQ(text.state.textColor, RGB(2, 2, 2));
    EXPECT_EQ(text.state.bkMode, TRANSPARENT);
    EXPECT_TRUE(text.state.clipped);
    EXPECT_EQ(text.state.clip, CRect(0, 0, 40, 30));
    EXPECT_EQ(countOf(r, mfc::DcOp::kFillRect), 1);
    EXPECT_EQ(countOf(r, mfc::DcOp::kRectangle), 1);
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    EXPECT_FALSE(dc.state().clipped);
}

TEST(Window, PaintsThroughThePaintDcAndKeepsTheRecording) {
    CWnd window(400, 300);
    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 400, 300));
    const CRect part(-10, 10, 20, 20);
    window.InvalidateRect(&part);
    EXPECT_EQ(window.invalidRect(), CRect(0, 10, 20, 20));  // clamped to the client area
    window.InvalidateRect(nullptr, FALSE);
    EXPECT_EQ(window.invalidRect(), client);
    {
        CPaintDC dc(&window);
        EXPECT_TRUE(window.isPainting());
        dc.MoveTo(0, 0);
        dc.LineTo(5, 5);
    }
    EXPECT_FALSE(window.isPainting());
    EXPECT_TRUE(window.invalidRect().IsRectEmpty());
    EXPECT_EQ(window.paintCount(), 1);
    EXPECT_EQ(countOf(window.lastPaint(), mfc::DcOp::kLineTo), 1);
    window.setClientSize(-5, 40);
    window.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 0, 40));
}

mfc::Recording samplePaint() {
    CDC dc;
    CRgn clip;
    EXPECT_TRUE(clip.CreateRectRgn(0, 0, 50, 40));
    dc.SelectClipRgn(&clip);
    CBrush background;
    EXPECT_TRUE(background.CreateSolidBrush(RGB(255, 255, 255)));
    const CRect all(0, 0, 50, 40);
    dc.FillRect(&all, &background);
    CPen green, none;
    EXPECT_TRUE(green.CreatePen(PS_SOLID, 1, RGB(0, 255, 0)));
    EXPECT_TRUE(none.CreatePen(PS_NULL, 1, RGB(1, 2, 3)));
    CPen* old = dc.SelectObject(&green);
    dc.MoveTo(1, 1);
    dc.LineTo(30, 1);
    dc.Rectangle(10, 10, 13, 13);
    dc.SelectObject(&none);
    dc.LineTo(30, 30);  // an invisible pen leaves no line
    dc.SelectObject(old);
    LOGFONT lf{};
    lf.lfHeight = 12;
    lf.lfEscapement = 900;
    std::wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE);
    CFont font;
    EXPECT_TRUE(font.CreateFontIndirect(&lf));
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(20, 30, L"a<b>&\"c\" \u00e4\u0001");
    return dc.takeRecording();
}

TEST(Svg, WritesLinesRectanglesTextsAndTheClip) {
    std::ostringstream out;
    mfc::writeSvg(samplePaint(), 50, 40, out);
    const std::string svg = out.str();
    EXPECT_NE(svg.find("width=\"50\" height=\"40\""), std::string::npos);
    EXPECT_NE(svg.find("<clipPath id=\"clip1\"><rect x=\"0\" y=\"0\" width=\"50\" height=\"40\""),
              std::string::npos);
    EXPECT_NE(
        svg.find("<line x1=\"1.5\" y1=\"1.5\" x2=\"30.5\" y2=\"1.5\" stroke=\"rgb(0,255,0)\""),
        std::string::npos);
    EXPECT_EQ(svg.find("x2=\"30.5\" y2=\"30.5\""), std::string::npos);  // the null pen
    EXPECT_NE(
        svg.find("<rect x=\"10.5\" y=\"10.5\" width=\"2\" height=\"2\" fill=\"rgb(255,255,255)\" "
                 "stroke=\"rgb(0,255,0)\""),
        std::string::npos);
    EXPECT_NE(svg.find("rotate(-90 20 30)"), std::string::npos);
    EXPECT_NE(svg.find(">a&lt;b&gt;&amp;&quot;c&quot; \xc3\xa4</text>"), std::string::npos);
}

TEST(Svg, NumbersKeepTheirPointUnderACommaLocale) {
    std::locale previous;
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    }
    std::ostringstream out;
    mfc::writeSvg(samplePaint(), 50, 40, out);
    std::locale::global(previous);
    EXPECT_NE(out.str().find("x1=\"1.5\""), std::string::npos);
}

// Outside readers: the SVG converter turns the picture into a PNG and Python's XML parser reads it.
TEST(Svg, OutsideReadersAcceptThePicture) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("mfc_svg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    const std::string svg = (dir / "p.svg").string();
    const std::string png = (dir / "p.png").string();
    ASSERT_TRUE(mfc::writeSvg(samplePaint(), 50, 40, svg));
    EXPECT_FALSE(mfc::writeSvg(samplePaint(), 50, 40, (dir / "missing" / "p.svg").string()));
    const bool haveConverter = std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
    const bool havePython = std::system("test -x /usr/bin/python3") == 0;
    if (havePython) {
        const std::string check =
            "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as E; "
            "r = E.parse(sys.argv[1]).getroot(); "
            "n = [e for e in r.iter() if e.tag.endswith('line') and e.get('stroke') == "
            "'rgb(0,255,0)']; "
            "sys.exit(0 if len(n) == 1 else 1)\" " +
            svg;
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
    if (haveConverter) {
        EXPECT_EQ(std::system(("rsvg-convert " + svg + " -o " + png).c_str()), 0);
        EXPECT_GT(std::filesystem::file_size(png), 0u);
    }
    std::filesystem::remove_all(dir);
    if (!haveConverter || !havePython)
        GTEST_SKIP() << "rsvg-convert or python3 missing (scripts/setup installs them)";
}

}  // namespace
