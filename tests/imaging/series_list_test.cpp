// The series file: its rows, names with commas, CR LF, the header, and
// every row that is not one, named by its line.
#include <gtest/gtest.h>

#include "imaging/series_list.h"

namespace knifeedge::imaging {
namespace {

TEST(SeriesList, ReadsRowsOfFileAndPosition) {
    ListError error;
    // Five lines give three rows, since neither the header nor the blank line yields one. The last
    // comma divides a row, so "null, near,-0.5" keeps a comma in its name, and the final row needs
    // no line end.
    const auto rows = read_series_list("file,knife_mm\r\nIMG_0001.JPG,1.25\r\n\r\nnull, near,-0.5\nlast.png,+2e-1", error);
    ASSERT_TRUE(rows) << error.why;
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].file, "IMG_0001.JPG");
    EXPECT_DOUBLE_EQ((*rows)[0].knife_mm, 1.25);
    EXPECT_EQ((*rows)[1].file, "null, near");
    EXPECT_DOUBLE_EQ((*rows)[1].knife_mm, -0.5);
    EXPECT_DOUBLE_EQ((*rows)[2].knife_mm, 0.2);
}

TEST(SeriesList, ARowOfFlatNamesTheFlatPicture) {
    ListError error;
    // The flat row keeps its place among the others, so the flags are checked by index.
    const auto rows = read_series_list("a.jpg,1\nlit whole.jpg,flat\nb.jpg,2\n", error);
    ASSERT_TRUE(rows) << error.why;
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_FALSE((*rows)[0].flat);
    EXPECT_TRUE((*rows)[1].flat);
    EXPECT_EQ((*rows)[1].file, "lit whole.jpg");
    EXPECT_FALSE((*rows)[2].flat);
}

TEST(SeriesList, NamesTheLineOfARowThatIsNotOne) {
    struct Case {
        const char* text;
        std::size_t line;
    };
    const Case cases[] = {{"a.jpg,1\nb.jpg\n", 2},       {"a.jpg,1\nb.jpg,1,5mm\n", 2}, {",1\n", 1},
                          {"a.jpg,nan\n", 1},           {"a.jpg,inf\n", 1},            {"a.jpg,1,2\nb.jpg,\n", 2},
                          {"file,knife_mm\na.jpg,0x1\n", 2}, {"a.jpg,1 2\n", 1},
                          {"a.jpg,flat\nb.jpg,1\nc.jpg,flat\n", 3}, {"a.jpg,Flat\n", 1}};
    for (const Case& c : cases) {
        // Fresh for each case, so a line number left by the one before cannot pass.
        ListError error;
        EXPECT_FALSE(read_series_list(c.text, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.why.empty());
    }
}

}  // namespace
}  // namespace knifeedge::imaging
