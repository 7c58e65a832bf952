// The title text on the 80 x 25 text screen and the key that ends it.
#include "dialogue/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue_fixture.h"

namespace knifeedge::testing {
namespace {

// Queues keys through platform.type, runs show_title_screen on the fixture's screen, then reads
// back the text and colours left in the grid and the keys left in the queue. The constructor
// selects mode 0, on which the 25-row check depends. A key has to be queued before the call, since
// an empty queue ends it with SessionEnded instead of a return.
struct TitleScreen : ::testing::Test, ScreenFixture {
    TitleScreen() { screen.set_mode(0); }
    std::string row(int r) const { return row_text(screen, r); }
    // Rows and columns count from 1 as on the screen, while the colour grid counts from 0, hence
    // the two subtractions.
    char colour_at(int r, int c) const {
        return screen_colours(screen.frame()).at(static_cast<size_t>(r - 1)).at(static_cast<size_t>(c - 1));
    }
};

TEST_F(TitleScreen, TextStandsLineByLineInItsColours) {
    platform.type("x");
    show_title_screen(screen);
    ASSERT_EQ(screen.text_rows(), 25);
    const struct {
        int row;
        const char* text;
        char colour;
    } lines[] = {
        {3, "      P  R  O  G  R  A  M  M ", 'a'},
        {5, "      für die Kontrolle, in der «Figuring» Phase oder bei beendter Arbeit,", '7'},
        {6, "      von ohlen Objektivspiegeln,", '7'},
        {7, "      (sphärischen, eliptischen, parabolischen und hyperbolischen)", '7'},
        {8, "      nach der Foucault-Methode.", '7'},
        {10, "      Dieses Programm muss mit Foucault-Apparaten benützt werden,", '7'},
        {11, "      in denen die Lichtquelle mit der Schnittkneife solidarisch ist,", '7'},
        {12, "      und kann mit Couderschirmen bis zu 10 Zonen gebraucht werden.", '7'},
        {14, "      Es ergibt die Spiegelpräzision sowie auf dem Glas", '7'},
        {15, "      als auch auf dem Wellenfront für Lamda=5600 Å.", '7'},
        {17, "      Minimal Präzision auf dem Glas ist Lamda/8,", '7'},
        {18, "      was einer Präzision von Lamda/4 auf dem Wellenfront entspricht.", '7'},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(row(line.row), full_row(line.text)) << "row " << line.row << "\n" << grid_dump(screen);
        // Column 7 is the first cell after the six leading blanks, so one cell stands for the
        // colour of the line.
        EXPECT_EQ(colour_at(line.row, 7), line.colour) << "row " << line.row;
    }
    // These 11 blank rows, the 12 text rows above and credit rows 21 and 22 make up all 25.
    for (int r : {1, 2, 4, 9, 13, 16, 19, 20, 23, 24, 25}) EXPECT_EQ(row(r), full_row("")) << "row " << r;

    // Credit lines: six blanks after their tab columns 13 and 17, in yellow.
    EXPECT_EQ(row(21).substr(0, 18), std::string(18, ' '));
    // The string index counts from 0, so [18] is column 19, the cell whose colour is read next.
    EXPECT_NE(row(21)[18], ' ');
    EXPECT_EQ(colour_at(21, 19), 'e');
    EXPECT_EQ(row(22).substr(0, 22), std::string(22, ' '));
    EXPECT_NE(row(22)[22], ' ');
    EXPECT_EQ(colour_at(22, 23), 'e');
}

TEST_F(TitleScreen, WaitsForOneKeyAndTakesOnlyThatOne) {
    platform.type("ab");
    show_title_screen(screen);
    // Must stop the test on failure, because front() on an empty queue is undefined.
    ASSERT_EQ(platform.keys.size(), 1u);
    EXPECT_EQ(platform.keys.front(), "b");

    // With no key at all it keeps waiting (the test platform then ends it).
    platform.keys.clear();
    platform.empty_polls = 0;
    EXPECT_THROW(show_title_screen(screen), SessionEnded);
}

}  // namespace
}  // namespace knifeedge::testing
