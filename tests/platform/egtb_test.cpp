// Tests of the tablebase kit: the class numbering, the position index, the library's distances
// as values, the registration of table directories, and every three-man position probed through
// the kit against the library asked directly.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtb-probe.h>
#include <gtest/gtest.h>

#include "platform/egtb.h"
#include "platform/egtb_index.h"
#include "position/position.h"
#include "support/junk_tables.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// Counts of pawns, knights, bishops, rooks and queens of a side written as letters ("rp").
void AddMen(const char* men, int* counts) {
    // Adds to the counts without clearing them, so callers pass zeroed arrays. The index is the
    // letter's place in "pnbrq": "rp" raises counts[3] and counts[0], in whatever order the
    // letters come. Another letter would index far outside the array.
    for (const char* m = men; *m != '\0'; ++m)
        ++counts[std::string("pnbrq").find(*m)];
}

// Entries 0 to 4 of the signature are White's men and 5 to 9 Black's. The result is positive when
// White is the first side of the class, negative when Black is, and 0 when the material has no
// class.
int ClassOf(const char* white, const char* black) {
    int signature[10] = {};
    AddMen(white, signature);
    AddMen(black, signature + 5);
    return ClassOfMaterial(signature);
}

// Drops the sign first, since a class and its colour-exchanged form share one name.
std::string NameOf(int tbClass) {
    char name[16];
    ClassName(tbClass < 0 ? -tbClass : tbClass, name, sizeof name);
    return name;
}

// The expected sign says which colour takes the first side of the class: 1 White, -1 Black, 0 no
// class at all.
struct ClassCase {
    const char* white;
    const char* black;
    const char* name;  // "" when the material has no class
    int sign;
};

// A pawn against a knight becomes "knkp" with sign -1, because the knight's side goes first and
// Black has it. Equal material stays positive. The rows without a class are bare kings and two
// cases of six men, kings included.
const ClassCase ClassCases[] = {
    {"q", "", "kqk", 1},     {"", "q", "kqk", -1},     {"p", "p", "kpkp", 1},
    {"p", "n", "knkp", -1},  {"n", "b", "kbkn", -1},   {"b", "b", "kbkb", 1},
    {"rr", "q", "krrkq", 1}, {"q", "rr", "krrkq", -1}, {"pp", "p", "kppkp", 1},
    {"qqq", "", "kqqqk", 1}, {"rp", "", "krpk", 1},    {"", "", "", 0},
    {"qr", "rp", "", 0},     {"pppp", "", "", 0},
};

TEST(TbClasses, NumberEachMaterialWithTheStrongerSideFirst) {
    for (const ClassCase& c : ClassCases) {
        const int tbClass = ClassOf(c.white, c.black);
        SCOPED_TRACE(std::string(c.white) + " against " + c.black);
        // Without a class there is no name to compare, so the row ends here.
        if (c.sign == 0) {
            EXPECT_EQ(tbClass, 0);
            continue;
        }
        EXPECT_EQ(tbClass > 0 ? 1 : -1, c.sign);
        EXPECT_EQ(NameOf(tbClass), c.name);
    }
}

// Goes the other way from the table above: it starts from each number, rebuilds the signature from
// the class material and expects the same number back.
TEST(TbClasses, EveryClassHasItsOwnMaterialAndName) {
    std::set<std::string> names;
    for (int c = 1; c <= TbClassCount; ++c) {
        const TbMaterial& m = ClassMaterial(c);
        int signature[10];
        for (int k = 0; k < 5; ++k) {
            signature[k] = m.first[k];
            signature[5 + k] = m.second[k];
        }
        EXPECT_EQ(ClassOfMaterial(signature), c) << NameOf(c);
        // The same material with the colours exchanged must give the negative number. A symmetric
        // class such as kpkp looks the same after the exchange, so it keeps its positive one.
        for (int k = 0; k < 5; ++k) {
            signature[k] = m.second[k];
            signature[5 + k] = m.first[k];
        }
        const bool symmetric = std::equal(m.first, m.first + 5, m.second);
        EXPECT_EQ(ClassOfMaterial(signature), symmetric ? c : -c) << NameOf(c);
        // insert reports false in second when the name is already in the set, which exposes two
        // classes sharing a name.
        EXPECT_TRUE(names.insert(NameOf(c)).second) << NameOf(c);
        // The kings are counted, so the smallest class is two kings and one man.
        EXPECT_GE(ClassMen(c), 3);
        EXPECT_LE(ClassMen(c), 5);
    }
}

// A position as the adapter hands it over: the king and the men in list order (pawns, knights,
// bishops, rooks, queens) of the first and the second side.
struct IndexCase {
    const char* name;
    const char* first;  // material letters of the first side, as in the class name
    const char* second;
    int sideToMove;  // 0 the first side
    // Nonzero when the first side is Black. The squares are still given as they stand on the
    // board, and the decoded ones are expected with the ranks mirrored.
    int exchange;
    int firstSquares[4];  // king, then the men
    int secondSquares[4];
    int epSquare;        // as given, TbNoEnPassant for none
    unsigned decodedEp;  // seen from the first side, TbNoSquare when no pawn passed it
};

// In PassedWithColoursExchanged the given square A3 is 16, and 16 ^ 56 = 40 is A6, as seen from
// the first side. In the last row the pawn stands on D7 and not on D5, so no double step can have
// passed D6 and the square is dropped.
const IndexCase IndexCases[] = {
    {"QueenWhite", "q", "", 0, 0, {E1, D1}, {E8}, TbNoEnPassant, TbNoSquare},
    {"QueenBlack", "q", "", 1, 1, {E8, D8}, {E1}, TbNoEnPassant, TbNoSquare},
    {"CornersOfTheBoard", "r", "", 0, 0, {H8, A1}, {A8}, TbNoEnPassant, TbNoSquare},
    {"SecondSidePassed", "p", "p", 0, 0, {E1, E5}, {E8, D5}, D6, D6},
    {"FirstSidePassed", "p", "p", 1, 0, {E1, E4}, {E8, D4}, E3, E3},
    {"SecondPawnPassed", "pp", "p", 1, 0, {E1, C5, H4}, {E8, G4}, H3, H3},
    {"PassedWithColoursExchanged", "pp", "p", 0, 1, {E8, B4, C7}, {E1, A4}, A3, A6},
    {"NoPawnBehindTheSquare", "p", "p", 0, 0, {E1, E5}, {E8, D7}, D6, TbNoSquare},
};

class TbIndexTest : public testing::TestWithParam<IndexCase> {};

TEST_P(TbIndexTest, DecodesTheSquaresSeenFromTheFirstSide) {
    const IndexCase& c = GetParam();
    int signature[10] = {};
    AddMen(c.first, signature);
    AddMen(c.second, signature + 5);
    const int tbClass = ClassOfMaterial(signature);
    // Each case names the stronger side first, so its class must be positive. Zero or a negative
    // number would make the index calls below meaningless.
    ASSERT_GT(tbClass, 0);
    // Unused slots stay 0, which is also the number of A1. A slot's value therefore does not tell
    // whether a man stands there; the counts of the class do.
    int32_t lists[2][TbListSize] = {};
    for (int s = 0; s < 2; ++s) {
        const char* men = s == 0 ? c.first : c.second;
        const int* squares = s == 0 ? c.firstSquares : c.secondSquares;
        lists[s][TbKingSlot] = squares[0];
        int perKind[5] = {};
        // The case lists the men strongest first, as the name does; the slots go by kind.
        for (int i = 0; men[i] != '\0'; ++i) {
            // Each kind has its own run of slots, filled from the front: the two pawns of "pp" go
            // to slots 0 and 1 of the pawn run. The king has a slot of its own.
            const int kind = static_cast<int>(std::string("pnbrq").find(men[i]));
            lists[s][kind * TbSlotsPerKind + perKind[kind]++] = squares[1 + i];
        }
    }
    const uint32_t index =
        IndexOf(tbClass, c.sideToMove, lists[0], lists[1], c.epSquare, c.exchange);
    const TbPosition p = DecodeIndex(tbClass, c.sideToMove, index);
    // Exclusive or with 56 mirrors the rank and keeps the file: E8 is 60, and 60 ^ 56 = 4 is E1.
    const int flip = c.exchange != 0 ? 56 : 0;
    for (int s = 0; s < 2; ++s) {
        const char* men = s == 0 ? c.first : c.second;
        const int* squares = s == 0 ? c.firstSquares : c.secondSquares;
        const int count = static_cast<int>(std::string(men).size());
        // Multisets, because decoding may return men of one side in another order than the case
        // lists them. What must match is the pairs of kind and square.
        std::multiset<std::pair<int, int>> expected = {{King, squares[0] ^ flip}};
        std::multiset<std::pair<int, int>> actual;
        for (int i = 0; i < count; ++i)
            expected.insert({Pawn + static_cast<int>(std::string("pnbrq").find(men[i])),
                             squares[1 + i] ^ flip});
        // Runs to count inclusive, since the king is decoded along with the men.
        for (int i = 0; i <= count; ++i)
            actual.insert({p.kinds[s][i], static_cast<int>(p.squares[s][i])});
        EXPECT_EQ(actual, expected) << "side " << s;
        // The entry behind the last man must be the end mark, in the squares and in the kinds
        // alike.
        EXPECT_EQ(p.squares[s][count + 1], TbNoSquare);
        EXPECT_EQ(p.kinds[s][count + 1], NoPiece);
    }
    EXPECT_EQ(p.epSquare, c.decodedEp);
}

INSTANTIATE_TEST_SUITE_P(Positions, TbIndexTest, testing::ValuesIn(IndexCases),
                         [](const testing::TestParamInfo<IndexCase>& param) {
                             return std::string(param.param.name);
                         });

// The value is seen from the side to move, while the result names the colour that mates. White's
// mate is thus a win for side 0 and a loss for side 1.
struct DistanceCase {
    int sideToMove;
    unsigned result;
    unsigned plies;
    int value;
};

// A win counts 127 less the moves to mate, with plies rounded up: 15 plies are 8 moves and give
// 119. A loss is the negative: 16 plies give -119. At 253 or 254 plies the value would reach 0 and
// look like a draw, so the answer is 127, the same as for unknown and forbidden positions. A win
// in 0 plies gets 127 too.
TEST(TbValue, FollowsTheLibrarysDistance) {
    const DistanceCase cases[] = {
        {0, tb_WMATE, 1, 126},  {0, tb_WMATE, 15, 119},  {1, tb_BMATE, 3, 125},
        {1, tb_WMATE, 0, -127}, {1, tb_WMATE, 16, -119}, {0, tb_BMATE, 2, -126},
        {0, tb_DRAW, 0, 0},     {1, tb_DRAW, 0, 0},      {0, tb_WMATE, 251, 1},
        {1, tb_WMATE, 252, -1}, {0, tb_WMATE, 253, 127}, {1, tb_WMATE, 254, 127},
        {0, tb_FORBID, 0, 127}, {0, tb_UNKNOWN, 5, 127}, {0, tb_WMATE, 0, 127},
    };
    for (const DistanceCase& c : cases)
        EXPECT_EQ(TbValueFromDistance(c.sideToMove, c.result, c.plies), c.value)
            << "side " << c.sideToMove << " result " << c.result << " plies " << c.plies;
}

// Table directories: the 3-man tables of the system and a folder of junk named like tables.
class TbDirectoryTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // An array and not a pointer to a literal, because mkdtemp writes the directory's final
        // name over the X characters.
        char pattern[] = "/tmp/tarvix-egtb-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directory(root / "junk");
        test::WriteJunkTables((root / "junk").string());
    }
    static void TearDownTestSuite() {
        // Released before the folder is deleted, so the kit no longer refers to files in it.
        TbRelease();
        fs::remove_all(root);
    }
    // Registration is shared by the whole process. Releasing after each test keeps the tables of
    // one out of the next.
    void TearDown() override { TbRelease(); }

    static fs::path root;
};

fs::path TbDirectoryTest::root;

// FindClass depends on the tables registered at the moment, unlike ClassOfMaterial, which numbers
// material without any tables.
int Registered(const char* white) {
    int signature[10] = {};
    AddMen(white, signature);
    return FindClass(signature) != 0 ? 1 : 0;
}

// Comma and semicolon both separate directories, and empty or missing entries are skipped. With
// junk in front, kqk and krk are taken from there and fail, and the good tables behind do not
// replace them; knk still comes from the second directory.
TEST_F(TbDirectoryTest, RegistersTheCompleteTablesOfTheDirectoriesThatExist) {
    const std::string tables = TARVIX_TABLEBASE_DIR;
    const std::string junk = (root / "junk").string();
    const std::string missing = (root / "missing").string();
    struct Case {
        std::string paths;
        int maxMen;
        int kqk, krk, knk;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {missing, 0, 0, 0, 0},
        {tables, 3, 1, 1, 1},
        {missing + "," + tables, 3, 1, 1, 1},
        {tables + ";" + missing, 3, 1, 1, 1},
        {",;" + tables + ",", 3, 1, 1, 1},
        {junk, 0, 0, 0, 0},
        {junk + "," + tables, 3, 0, 0, 1},  // a table comes from the first directory holding it
        {tables + ";" + junk, 3, 1, 1, 1},
        {tables + "/kqk.gtb.cp4", 0, 0, 0, 0},  // a file, not a directory
    };
    // The cases follow each other without a release, so each TbInit also has to forget what the
    // previous one registered.
    for (const Case& c : cases) {
        SCOPED_TRACE("paths \"" + c.paths + "\"");
        EXPECT_EQ(TbInit(c.paths.c_str()), c.maxMen);
        // The cache can be set up only when tables were found, so its result follows maxMen.
        EXPECT_EQ(TbInitCache(1 << 20), c.maxMen != 0 ? 1 : 0);
        EXPECT_EQ(Registered("q"), c.kqk);
        EXPECT_EQ(Registered("r"), c.krk);
        EXPECT_EQ(Registered("n"), c.knk);
        EXPECT_EQ(Registered("qr"), 0);  // no 4-man tables here
    }
}

// Black to move in king and queen against king: the probe through the kit, or TbNoValue.
int ProbeKqk() {
    int signature[10] = {};
    AddMen("q", signature);
    const int tbClass = FindClass(signature);
    // Availability is asked for side 1, the side the probe below has to move. Without this table
    // there is nothing to index, and the caller gets TbNoValue.
    if (tbClass <= 0 || TableAvailable(tbClass, 1) == 0)
        return TbNoValue;
    int32_t first[TbListSize] = {};
    int32_t second[TbListSize] = {};
    first[TbKingSlot] = E1;
    // Queens are kind 4 in the order of "pnbrq", so this is the first queen slot.
    first[4 * TbSlotsPerKind] = H1;
    second[TbKingSlot] = E5;
    return ProbeValue(tbClass, 1, IndexOf(tbClass, 1, first, second, TbNoEnPassant, 0));
}

// The same directory twice shows that repeating the initialisation does no harm. The empty and the
// junk steps must lose the value, which shows that nothing is left from the earlier tables, and
// the last step must bring it back.
TEST_F(TbDirectoryTest, StartsAfreshOnEveryInitialisation) {
    // On the scale of TbValueFromDistance a loss in eight moves is -119, so one in nine is -118.
    const int lossInNine = -(TbNoValue - 9);  // checked with the library
    const std::string junk = (root / "junk").string();
    struct Step {
        const char* paths;
        int value;
    } steps[] = {{TARVIX_TABLEBASE_DIR, lossInNine},
                 {TARVIX_TABLEBASE_DIR, lossInNine},
                 {"", TbNoValue},
                 {junk.c_str(), TbNoValue},
                 {TARVIX_TABLEBASE_DIR, lossInNine}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("paths \"") + step.paths + "\"");
        // TbInit returns 0 for the empty path and for junk; there the cache is left alone and the
        // probe has to report no value.
        if (TbInit(step.paths) != 0) {
            EXPECT_EQ(TbInitCache(1 << 20), 1);
        }
        EXPECT_EQ(ProbeKqk(), step.value);
    }
}

// Every placement of kings and one man of each kind, for both colours and both sides to move:
// the kit's value equals the library's answer for the position as it stands on the board. The
// sanitizer build, many times slower, takes every seventh placement of the man.
#if defined(__SANITIZE_ADDRESS__)
constexpr int ManStride = 7;
#else
constexpr int ManStride = 1;
#endif

TEST_F(TbDirectoryTest, AgreesWithTheLibraryOnEveryThreeManPosition) {
    ASSERT_EQ(TbInit(TARVIX_TABLEBASE_DIR), 3);
    TbInitCache(1 << 20);
    long compared = 0;
    long answered = 0;
    for (const char* man : {"q", "r", "b", "n", "p"}) {
        // This number also goes to the library unchanged as a piece code, so Pawn to Queen must be
        // numbered as the library numbers its pieces.
        const unsigned char kind =
            static_cast<unsigned char>(Pawn + std::string("pnbrq").find(*man));
        for (int owner = White; owner <= Black; ++owner) {
            int signature[10] = {};
            // White is 0 and Black 1, so the man lands in the first or the second half of the
            // signature.
            AddMen(man, signature + 5 * owner);
            const int found = FindClass(signature);
            ASSERT_NE(found, 0) << man;
            // Black's man gives a negative class. The table is the same, so its number is made
            // positive here and the sign is turned into exchange further down.
            const int tbClass = found < 0 ? -found : found;
            for (int strong = 0; strong < 64; ++strong) {
                for (int weak = 0; weak < 64; ++weak) {
                    // The first square depends on the kings, so with a stride of 7 different king
                    // pairs leave out different squares: kings on 0 and 10 take 3, 10, 17 and so
                    // on. With a stride of 1 the start is 0 and no square is left out.
                    for (int sq = (strong + weak) % ManStride; sq < 64; sq += ManStride) {
                        // Two men on one square are skipped. Kings next to each other are not:
                        // there the kit and the library have to agree as well.
                        if (strong == weak || sq == strong || sq == weak)
                            continue;
                        if (kind == Pawn && (RankOf(sq) == 0 || RankOf(sq) == 7))
                            continue;
                        // strong is the king of the side with the man.
                        const int whiteKing = owner == White ? strong : weak;
                        const int blackKing = owner == White ? weak : strong;
                        for (int stm = 0; stm < 2; ++stm) {
                            // The library reads each list up to the end mark. The side with the
                            // man gets its entry 1 overwritten below; the bare king's list ends
                            // there.
                            unsigned ws[3] = {static_cast<unsigned>(whiteKing), tb_NOSQUARE,
                                              tb_NOSQUARE};
                            unsigned bs[3] = {static_cast<unsigned>(blackKing), tb_NOSQUARE,
                                              tb_NOSQUARE};
                            unsigned char wp[3] = {tb_KING, tb_NOPIECE, tb_NOPIECE};
                            unsigned char bp[3] = {tb_KING, tb_NOPIECE, tb_NOPIECE};
                            (owner == White ? ws : bs)[1] = static_cast<unsigned>(sq);
                            (owner == White ? wp : bp)[1] = kind;
                            unsigned result = tb_UNKNOWN;
                            unsigned plies = 0;
                            // When the library has no answer, the kit must have none either, so
                            // the comparison also covers positions that cannot be probed.
                            const int expected =
                                tb_probe_hard(static_cast<unsigned>(stm), tb_NOSQUARE, tb_NOCASTLE,
                                              ws, bs, wp, bp, &result, &plies)
                                    ? TbValueFromDistance(stm, result, plies)
                                    : TbNoValue;
                            // The adapter's lists and side to move of the table.
                            int32_t lists[2][TbListSize] = {};
                            lists[White][TbKingSlot] = whiteKing;
                            lists[Black][TbKingSlot] = blackKing;
                            lists[owner][(kind - Pawn) * TbSlotsPerKind] = sq;
                            // The table knows a first and a second side instead of colours. With
                            // Black owning the man, the lists change places and so does the side
                            // to move: Black to move, 1, becomes 0, the first side.
                            const int exchange = found < 0 ? 1 : 0;
                            const int t = exchange != 0 ? stm ^ 1 : stm;
                            const int32_t* first = lists[exchange != 0 ? Black : White];
                            const int32_t* second = lists[exchange != 0 ? White : Black];
                            const int value = ProbeValue(
                                tbClass, t,
                                IndexOf(tbClass, t, first, second, TbNoEnPassant, exchange));
                            ++compared;
                            answered += value != TbNoValue ? 1 : 0;
                            // Stops at the first difference, since one wrong index formula could
                            // otherwise report a failure for a great many placements.
                            if (value != expected) {
                                ADD_FAILURE()
                                    << NameOf(tbClass) << " owner " << owner << " kings "
                                    << whiteKing << "/" << blackKing << " man " << sq << " stm "
                                    << stm << ": " << value << " instead of " << expected;
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
    // Guards against an empty agreement: if neither side answered anything, each comparison would
    // still succeed.
    EXPECT_GT(answered, compared / 2);
}

}  // namespace
}  // namespace tarvix
