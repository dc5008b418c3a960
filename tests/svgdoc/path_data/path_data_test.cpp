#include <gtest/gtest.h>
#include <numbers>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "svgdoc/path_data.h"

namespace {

// The list as text, one operation per token, so a table can state whole results.
std::string describe(const svgdoc_path_op_t *op) {
    std::ostringstream out;
    for (; op; op = svgdoc_path_op_next(op)) {
        if (out.tellp() > 0) out << ' ';
        switch (op->kind) {
        case SVGDOC_PATH_OP_MOVE_TO:
            out << "M" << op->x << "," << op->y;
            break;
        case SVGDOC_PATH_OP_LINE_TO:
            out << "L" << op->x << "," << op->y;
            break;
        case SVGDOC_PATH_OP_CURVE_TO:
            out << "C" << op->x1 << "," << op->y1 << "," << op->x2 << "," << op->y2 << "," << op->x
                << "," << op->y;
            break;
        case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
            out << "Q" << op->x1 << "," << op->y1 << "," << op->x << "," << op->y;
            break;
        case SVGDOC_PATH_OP_ARC_TO:
            out << "A" << op->arc.rx << "," << op->arc.ry << "," << op->arc.x_axis_rotation << ","
                << op->arc.large_arc << "," << op->arc.sweep << "," << op->arc.x << ","
                << op->arc.y;
            break;
        case SVGDOC_PATH_OP_CLOSE_PATH:
            out << "Z";
            break;
        }
    }
    return out.str();
}

struct Path {
    svgdoc_path_data_t data;
    Path() { svgdoc_path_init(&data); }
    ~Path() { svgdoc_path_deinit(&data); }
    Path(const Path &) = delete;
    Path &operator=(const Path &) = delete;
};

struct Case {
    const char *d;
    int status;
    const char *ops; // what the list holds afterwards, the prefix before a failure included
};

} // namespace

TEST(PathData, ParsesEveryCommandForm) {
    const Case cases[] = {
        {"", 0, ""},
        {"M 10 20 30 40", 0, "M10,20 L30,40"},
        {"m 10 20 30 40", 0, "M10,20 L40,60"},
        {"M 0 0 M 10 10 L 20 20", 0, "M10,10 L20,20"},
        {"M1 1 l 2 3 4 5", 0, "M1,1 L3,4 L7,9"},
        {"M1 2 H 5 h 2 V 7 v -1", 0, "M1,2 L5,2 L7,2 L7,7 L7,6"},
        {"M1 1 H 2 3", 0, "M1,1 L2,1 L3,1"},
        {"M0 0 C 1 2 3 4 5 6", 0, "M0,0 C1,2,3,4,5,6"},
        {"M1 1 c 1 2 3 4 5 6 1 1 2 2 3 3", 0, "M1,1 C2,3,4,5,6,7 C7,8,8,9,9,10"},
        // S mirrors the last cubic's second control point, else uses the current point.
        {"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0", 0, "M0,0 C0,10,10,10,10,0 C10,-10,20,-10,20,0"},
        {"M5 5 S 10 10 20 5", 0, "M5,5 C5,5,10,10,20,5"},
        {"M0 0 C 0 10 10 10 10 0 s 10 -10 10 0", 0, "M0,0 C0,10,10,10,10,0 C10,-10,20,-10,20,0"},
        {"M0 0 Q 10 0 10 10", 0, "M0,0 Q10,0,10,10"},
        {"M1 1 q 1 1 2 2", 0, "M1,1 Q2,2,3,3"},
        {"M 0 0 Q 10 0 10 10 T 20 20", 0, "M0,0 Q10,0,10,10 Q10,20,20,20"},
        {"M 0 0 L 10 0 T 20 0", 0, "M0,0 L10,0 Q10,0,20,0"},
        {"M 0 0 Q 10 0 10 10 t 10 10", 0, "M0,0 Q10,0,10,10 Q10,20,20,20"},
        {"A 5 5 0 1 0 10 0", 0, "A5,5,0,1,0,10,0"},
        {"M2 2 a 5 6 30 0 1 10 0", 0, "M2,2 A5,6,30,0,1,12,2"},
        {"M0 0 L 10 0 Z", 0, "M0,0 L10,0 Z"},
        {"M0 0 L 10 0 z m 1 1 l 1 0", 0, "M0,0 L10,0 Z M1,1 L2,1"},
        {"M0 0 Z", 0, "M0,0"},
        {"M0 0 L1 1 Z Z", 0, "M0,0 L1,1 Z"},
        {"Z", 0, ""},
        {"L 5 5", 0, "L5,5"},
        // Separators, signs and compact numbers.
        {"M0,0 L10,10,", 0, "M0,0 L10,10"},
        {"M10-20L-5-5", 0, "M10,-20 L-5,-5"},
        {"M.5.5", 0, "M0.5,0.5"},
        {"M1e1 2E-1", 0, "M10,0.2"},
        {"M\t1\n2\r\f,3 , 4", 0, "M1,2 L3,4"},
        // Incomplete groups are dropped.
        {"M0 0 L 10", 0, "M0,0"},
        {"M0 0 L 10 L 20 20", 0, "M0,0 L20,20"},
        {"M0 0 C 1 2 3 4 5 L 6 7", 0, "M0,0 L6,7"},
        {"M0 0 A 1 1 0 1", 0, "M0,0"},
        {"M0 0 A 1 1 0 L 3 3", 0, "M0,0 L3,3"},
        // Failures keep what was drawn before them.
        {"M0 0 Z 5 5", 17, "M0,0"},
        {"M0 0 L 1 1 X 2 2", 17, "M0,0 L1,1"},
        {"x", 17, ""},
        {"M0 0 L 1 1 \v", 17, "M0,0 L1,1"},
        {"M0 0 #", 17, "M0,0"},
    };
    for (const Case &c : cases) {
        Path p;
        EXPECT_EQ(svgdoc_path_parse_data(&p.data, c.d), c.status) << c.d;
        EXPECT_EQ(describe(p.data.head), c.ops) << c.d;
    }
}

TEST(PathData, ArcFlagsAreSingleCharacters) {
    const Case cases[] = {
        // Minified: flags need no separator, even before the end point.
        {"M0 0 a5 5 0 015 5", 0, "M0,0 A5,5,0,0,1,5,5"},
        {"M0 0 a5 5 0 1 1 5 5", 0, "M0,0 A5,5,0,1,1,5,5"},
        {"M0 0 A5,5,0,1,0,5,5", 0, "M0,0 A5,5,0,1,0,5,5"},
        {"M0 0 A5 5 0 11.5 5", 0, "M0,0 A5,5,0,1,1,0.5,5"},
        {"M0 0 a1 1 0 00 1 1 1 1 0 10 2 2", 0, "M0,0 A1,1,0,0,0,1,1 A1,1,0,1,0,3,3"},
        // Anything else where a flag belongs fails.
        {"M0 0 A5 5 0 2 0 5 5", 17, "M0,0"},
        {"M0 0 A5 5 0 0.9 0 5 5", 17, "M0,0"},
        {"M0 0 A5 5 0 1 -1 5 5", 17, "M0,0"},
        {"M0 0 A5 5 0 +1 0 5 5", 17, "M0,0"},
        {"M0 0 L1 1 A5 5 0 0 .5 5 5", 17, "M0,0 L1,1"},
    };
    for (const Case &c : cases) {
        Path p;
        EXPECT_EQ(svgdoc_path_parse_data(&p.data, c.d), c.status) << c.d;
        EXPECT_EQ(describe(p.data.head), c.ops) << c.d;
    }
}

// Coordinates read in place by the path reader must be exactly strtod's values, whatever
// their form (short and long mantissas, signs, points, exponents) and however they are
// separated, and a number must end exactly where strtod ends it.
TEST(PathData, CoordinatesMatchStrtodBitForBit) {
    unsigned seed = 2024;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    auto number = [&] {
        const char *signs[] = {"", "", "-", "+"};
        std::string text = signs[next() % 4];
        const int digits = 1 + static_cast<int>(next() % 19);
        const int point = static_cast<int>(next() % static_cast<unsigned>(digits + 2)) - 1;
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + next() % 10);
        }
        if (point == digits) text += '.';
        if (next() % 6 == 0) text += (next() % 2 ? "e-" : "E") + std::to_string(next() % 30);
        return text;
    };
    const char *separators[] = {" ", ",", " , ", "\n\t", ""};
    for (int i = 0; i < 3000; ++i) {
        std::string d = "M0 0L";
        std::string numbers[8];
        for (std::string &n : numbers) {
            n = number();
            std::string sep = separators[next() % 5];
            // No separator is needed only where the next number starts with a sign.
            if (sep.empty() && n[0] != '-' && n[0] != '+') sep = " ";
            d += sep + n;
        }
        Path p;
        ASSERT_EQ(svgdoc_path_parse_data(&p.data, d.c_str()), 0) << d;
        const svgdoc_path_op_t *op = p.data.head ? svgdoc_path_op_next(p.data.head) : nullptr;
        for (int k = 0; k < 8; k += 2, op = op ? svgdoc_path_op_next(op) : nullptr) {
            ASSERT_NE(op, nullptr) << d;
            const double expected_x = std::strtod(numbers[k].c_str(), nullptr);
            const double expected_y = std::strtod(numbers[k + 1].c_str(), nullptr);
            EXPECT_EQ(std::memcmp(&op->x, &expected_x, sizeof(double)), 0) << numbers[k];
            EXPECT_EQ(std::memcmp(&op->y, &expected_y, sizeof(double)), 0) << numbers[k + 1];
        }
        EXPECT_EQ(op, nullptr) << d;
    }
}

TEST(PathData, PointsLists) {
    struct PointsCase {
        const char *points;
        int close;
        int status;
        const char *ops;
    } cases[] = {
        {"0,0 10,0 10,10", 1, 0, "M0,0 L10,0 L10,10 Z"},
        {"0,0 10,0 10,10", 0, 0, "M0,0 L10,0 L10,10"},
        {"0 0,10 0 , 10 10", 0, 0, "M0,0 L10,0 L10,10"},
        {"5,5", 1, 0, "M5,5"},
        {"", 1, 0, ""},
        {"0,0 10", 1, 17, "M0,0"},
        {"0,0 10,10,", 1, 17, "M0,0 L10,10"},
        {"0,0 a", 0, 17, "M0,0"},
    };
    for (const auto &c : cases) {
        Path p;
        EXPECT_EQ(svgdoc_path_parse_points(&p.data, c.points, c.close), c.status) << c.points;
        EXPECT_EQ(describe(p.data.head), c.ops) << c.points;
    }
}

TEST(PathData, CommandTableLookup) {
    const char letters[] = "MmLlHhVvCcSsQqTtAaZz";
    const int counts[] = {2, 2, 2, 2, 1, 1, 1, 1, 6, 6, 4, 4, 4, 4, 2, 2, 7, 7, 0, 0};
    for (int i = 0; i < SVGDOC_PATH_COMMAND_COUNT; ++i) {
        int row = -1;
        ASSERT_EQ(svgdoc_path_find_command(letters[i], &row), 0) << letters[i];
        EXPECT_EQ(row, i);
        EXPECT_EQ(svgdoc_path_commands[row].argument_count, counts[i]) << letters[i];
    }
    int row = -1;
    for (char c : {'B', 'e', 'E', '0', ',', '\0'})
        EXPECT_EQ(svgdoc_path_find_command(c, &row), 17) << c;
}

TEST(PathData, CopyReplaysOperationsAndState) {
    Path source;
    ASSERT_EQ(svgdoc_path_parse_data(&source.data, "M1 2 C 3 4 5 6 7 8 Q 9 9 10 10 A 1 2 3 1 0 "
                                                   "20 20 L 5 5 Z m 1 1"),
              0);
    source.data.kind = SVGDOC_PATH_KIND_POLYLINE;
    Path copy;
    ASSERT_EQ(svgdoc_path_copy(&copy.data, &source.data), 0);
    EXPECT_EQ(describe(copy.data.head), describe(source.data.head));
    EXPECT_EQ(copy.data.kind, SVGDOC_PATH_KIND_POLYLINE);
    EXPECT_EQ(svgdoc_path_builder_state(&copy.data).current_x,
              svgdoc_path_builder_state(&source.data).current_x);
    EXPECT_EQ(svgdoc_path_builder_state(&copy.data).current_y,
              svgdoc_path_builder_state(&source.data).current_y);
    EXPECT_EQ(svgdoc_path_builder_state(&copy.data).cubic_reflect_x,
              svgdoc_path_builder_state(&source.data).cubic_reflect_x);
    EXPECT_EQ(svgdoc_path_builder_state(&copy.data).quad_reflect_y,
              svgdoc_path_builder_state(&source.data).quad_reflect_y);
    // The copy is independent: continuing it leaves the source alone.
    ASSERT_EQ(svgdoc_path_parse_data(&copy.data, "l 1 1"), 0);
    EXPECT_NE(describe(copy.data.head), describe(source.data.head));
}

TEST(PathData, AppendingToAnExistingList) {
    Path p;
    ASSERT_EQ(svgdoc_path_parse_data(&p.data, "M 0 0 L 10 10"), 0);
    // A second text continues from the current point and the last operation.
    ASSERT_EQ(svgdoc_path_parse_data(&p.data, "l 5 0 z"), 0);
    EXPECT_EQ(describe(p.data.head), "M0,0 L10,10 L15,10 Z");
    EXPECT_EQ(p.data.tail->kind, SVGDOC_PATH_OP_CLOSE_PATH);
    EXPECT_EQ(svgdoc_path_builder_state(&p.data).current_x, 0);
}

// The builders' state lives in the storage of the operations, and storage is reused: a
// drawn text's buffer, and the roomy buffer a settled list was built in. A new list starts
// from the origin whatever the reused storage held, and the state follows the list when its
// storage grows.
TEST(PathData, StateStartsAtTheOriginInReusedStorage) {
    const std::string earlier = "M 50 50 C 0 0 10 10 60 60 Q 1 1 70 70 L 100 100";
    // Relative and smooth commands first read the state.
    const char *later = "m 1 1 s 1 1 2 2 t 3 3";
    const char *later_ops = "M1,1 C1,1,2,2,3,3 Q3,3,6,6";
    svgdoc_path_data_t drawn[2];
    for (int i = 0; i < 2; ++i) {
        svgdoc_path_init(&drawn[i]);
        drawn[i].text = i == 0 ? earlier.c_str() : later;
    }
    for (int i = 0; i < 2; ++i) {
        svgdoc_path_view_t view;
        ASSERT_EQ(svgdoc_path_view_open(&drawn[i], &view), 0);
        if (i == 1) {
            EXPECT_EQ(describe(view.head), later_ops);
        }
        svgdoc_path_view_close(&view);
    }
    {
        Path built;
        ASSERT_EQ(svgdoc_path_parse_data(&built.data, earlier.c_str()), 0);
    }
    // A node appended bare leaves the state as it was: zero in a new list.
    Path bare;
    svgdoc_path_op_t *node = nullptr;
    ASSERT_EQ(svgdoc_path_append_op(&bare.data, SVGDOC_PATH_OP_MOVE_TO, &node), 0);
    ASSERT_EQ(svgdoc_path_rel_line_to(&bare.data, 1, 1), 0);
    EXPECT_EQ(describe(bare.data.head), "M0,0 L1,1");
    Path parsed;
    ASSERT_EQ(svgdoc_path_parse_data(&parsed.data, later), 0);
    EXPECT_EQ(describe(parsed.data.head), later_ops);
    // Enough relative steps to grow the storage several times, one builder call each.
    Path grown;
    ASSERT_EQ(svgdoc_path_move_to(&grown.data, 0, 0), 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(svgdoc_path_rel_line_to(&grown.data, 1, 2), 0);
    EXPECT_EQ(grown.data.tail->x, 100);
    EXPECT_EQ(grown.data.tail->y, 200);
    EXPECT_EQ(svgdoc_path_builder_state(&grown.data).current_x, 100);
    EXPECT_EQ(svgdoc_path_builder_state(&grown.data).start_y, 0);
    svgdoc_path_deinit(&grown.data);
    EXPECT_EQ(svgdoc_path_builder_state(&grown.data).current_x, 0);
}

// A settled path keeps each node in the bytes its kind uses, one after another, then an
// end node; a whole copy of any node (the short last one, just before the end node,
// included) has every field of its kind and zeros elsewhere.
TEST(PathData, SettledNodesTakeTheBytesOfTheirKind) {
    Path p;
    ASSERT_EQ(
        svgdoc_path_parse_data(&p.data, "M1 2 C3 4 5 6 7 8 Q9 10 11 12 A1 2 3 1 0 13 14 L15 16 Z"),
        0);
    const char *expected_ops = "M1,2 C3,4,5,6,7,8 Q9,10,11,12 A1,2,3,1,0,13,14 L15,16 Z";
    EXPECT_EQ(describe(p.data.head), expected_ops);
    const std::size_t sizes[] = {24, 56, 40, 56, 24, 8};
    int i = 0;
    for (const svgdoc_path_op_t *op = p.data.head; op; op = svgdoc_path_op_next(op), ++i) {
        ASSERT_LT(i, 6);
        EXPECT_EQ(svgdoc_path_op_size(op->kind), sizes[i]) << i;
        if (svgdoc_path_op_next(op)) {
            EXPECT_EQ(reinterpret_cast<const char *>(svgdoc_path_op_next(op)) -
                          reinterpret_cast<const char *>(op),
                      static_cast<std::ptrdiff_t>(sizes[i]))
                << i;
        }
        svgdoc_path_op_t whole;
        std::memset(&whole, 0x55, sizeof whole);
        svgdoc_path_op_copy(&whole, op);
        EXPECT_EQ(whole.kind, op->kind);
        if (op->kind == SVGDOC_PATH_OP_CLOSE_PATH) {
            EXPECT_TRUE(whole.x == 0 && whole.y == 0) << i; // it stores no point
            continue;
        }
        EXPECT_EQ(whole.x, op->x);
        EXPECT_EQ(whole.y, op->y);
        if (op->kind == SVGDOC_PATH_OP_MOVE_TO || op->kind == SVGDOC_PATH_OP_LINE_TO) {
            EXPECT_TRUE(whole.x1 == 0 && whole.y1 == 0 && whole.x2 == 0 && whole.y2 == 0) << i;
        }
        if (op->kind == SVGDOC_PATH_OP_QUADRATIC_CURVE_TO) {
            EXPECT_TRUE(whole.x1 == 9 && whole.y1 == 10) << i;
            EXPECT_TRUE(whole.x2 == 0 && whole.y2 == 0) << i;
        }
    }
    EXPECT_EQ(i, 6);
    const char *end = reinterpret_cast<const char *>(p.data.tail) + 8;
    EXPECT_EQ(reinterpret_cast<const svgdoc_path_op_t *>(end)->kind, SVGDOC_PATH_OP_END);
    EXPECT_EQ(end + offsetof(svgdoc_path_op_t, x) - reinterpret_cast<const char *>(p.data.head),
              static_cast<std::ptrdiff_t>(p.data.capacity));
    // Appending after the settle stores new nodes after the short tail.
    ASSERT_EQ(svgdoc_path_parse_data(&p.data, "l 1 1 z"), 0);
    EXPECT_EQ(describe(p.data.head), std::string(expected_ops) + " L2,3 Z");
}

// A built path ends up in one buffer of its exact size, however often it grew; the order,
// the tail and later appends must survive each move, for lists that
// fit the first block and for lists far beyond the largest one.
TEST(PathData, LongListsKeepTheirOrderAndTail) {
    for (int count : {1, 15, 16, 17, 600, 3000}) {
        std::string d = "M0 0";
        std::string expected = "M0,0";
        for (int i = 1; i < count; ++i) {
            d += " L" + std::to_string(i) + " " + std::to_string(-i);
            expected += " L" + std::to_string(i) + "," + std::to_string(-i);
        }
        Path p;
        ASSERT_EQ(svgdoc_path_parse_data(&p.data, d.c_str()), 0) << count;
        EXPECT_EQ(describe(p.data.head), expected) << count;
        int seen = 0;
        const svgdoc_path_op_t *last = nullptr;
        for (const svgdoc_path_op_t *op = p.data.head; op; op = svgdoc_path_op_next(op), ++seen)
            last = op;
        EXPECT_EQ(seen, count);
        EXPECT_EQ(p.data.tail, last);
        // An arc keeps its end point where every kind has it.
        ASSERT_EQ(svgdoc_path_parse_data(&p.data, "A 5 6 7 1 0 8 9 z"), 0);
        EXPECT_EQ(p.data.tail->kind, SVGDOC_PATH_OP_CLOSE_PATH);
        Path copy;
        ASSERT_EQ(svgdoc_path_copy(&copy.data, &p.data), 0);
        EXPECT_EQ(describe(copy.data.head), describe(p.data.head)) << count;
        const svgdoc_path_op_t *arc = copy.data.head;
        while (arc->kind != SVGDOC_PATH_OP_ARC_TO)
            arc = svgdoc_path_op_next(arc);
        EXPECT_EQ(arc->x, 8);
        EXPECT_EQ(arc->y, 9);
        EXPECT_EQ(arc->arc.large_arc, 1);
        EXPECT_EQ(arc->arc.sweep, 0);
        // A failure part-way keeps what came before it, in order.
        Path failed;
        std::string bad = d + " X 1 1";
        EXPECT_EQ(svgdoc_path_parse_data(&failed.data, bad.c_str()), SVGDOC_STATUS_PARSE_ERROR);
        EXPECT_EQ(describe(failed.data.head), expected) << count;
    }
}

TEST(ArcToCenter, ResultsAndCentreForm) {
    struct ArcCase {
        double x0, y0;
        svgdoc_arc_t arc;
        int result;
        svgdoc_arc_center_t expected;
    } cases[] = {
        {0, 0, {0, 0, 1, 1, 0, 0, 0}, 1, {}},
        {0, 0, {2, 0, 0, 1, 0, 0, 1}, 2, {}},
        {0, 0, {2, 0, 1, 0, 0, 0, 1}, 2, {}},
        {0, 0, {2, 0, 1, 1, 0, 0, 1}, 0, {1, 0, 1, 1, 180, 180}},
        {0, 0, {2, 0, 0.5, 0.5, 0, 0, 1}, 0, {1, 0, 1, 1, 180, 180}},
        // Negative radii count as their magnitudes.
        {0, 0, {2, 0, -1, -1, 0, 0, 1}, 0, {1, 0, 1, 1, 180, 180}},
        // Sweep 0 runs the other way round.
        {0, 0, {2, 0, 1, 1, 0, 0, 0}, 0, {1, 0, 1, 1, 180, -180}},
        // Quarter circles: the small and the large arc between the same points.
        {10, 0, {0, 10, 10, 10, 0, 0, 1}, 0, {0, 0, 10, 10, 0, 90}},
        {10, 0, {0, 10, 10, 10, 0, 1, 1}, 0, {10, 10, 10, 10, -90, 270}},
        // Any non-zero flag counts as set.
        {10, 0, {0, 10, 10, 10, 0, 5, 7}, 0, {10, 10, 10, 10, -90, 270}},
        // Overflowing radii give no arc rather than non-finite angles.
        {0, 0, {1e300, 1e300, 1e300, 1e300, 0, 0, 1}, 3, {}},
    };
    for (const auto &c : cases) {
        svgdoc_arc_center_t out{9, 9, 9, 9, 9, 9};
        EXPECT_EQ(svgdoc_arc_to_center(c.x0, c.y0, &c.arc, &out), c.result)
            << c.arc.rx << " to " << c.arc.x << "," << c.arc.y;
        EXPECT_NEAR(out.cx, c.expected.cx, 1e-9);
        EXPECT_NEAR(out.cy, c.expected.cy, 1e-9);
        EXPECT_NEAR(out.rx, c.expected.rx, 1e-9);
        EXPECT_NEAR(out.ry, c.expected.ry, 1e-9);
        EXPECT_NEAR(out.start_angle, c.expected.start_angle, 1e-9);
        EXPECT_NEAR(out.sweep_angle, c.expected.sweep_angle, 1e-9);
    }
}

TEST(ArcToCenter, EndPointLiesOnTheCorrectedEllipse) {
    // A rotated ellipse whose radii are too small: the end point must still be reached.
    svgdoc_arc_t arc{17, 9, 2, 1, 30, 1, 0};
    svgdoc_arc_center_t c{};
    ASSERT_EQ(svgdoc_arc_to_center(3, 4, &arc, &c), 0);
    const double pi = std::numbers::pi;
    const double r = 30 * pi / 180;
    for (double angle : {c.start_angle, c.start_angle + c.sweep_angle}) {
        double t = angle * pi / 180;
        double u = c.rx * std::cos(t), v = c.ry * std::sin(t);
        double x = c.cx + u * std::cos(r) - v * std::sin(r);
        double y = c.cy + u * std::sin(r) + v * std::cos(r);
        if (angle == c.start_angle) {
            EXPECT_NEAR(x, 3, 1e-9);
            EXPECT_NEAR(y, 4, 1e-9);
        } else {
            EXPECT_NEAR(x, 17, 1e-9);
            EXPECT_NEAR(y, 9, 1e-9);
        }
    }
    EXPECT_GT(c.rx, 2);
    EXPECT_NEAR(c.rx / c.ry, 2, 1e-12);
}

// An element keeps its text and each draw parses it into a buffer of the thread's: views
// opened inside one another (a marker's path drawn while its path is) must each keep their
// own operations, also past the buffers the thread keeps, and a closed level is used again.
TEST(PathView, NestedViewsKeepTheirOwnOperations) {
    constexpr int depth = 12;
    std::string texts[depth];
    svgdoc_path_data_t data[depth];
    svgdoc_path_view_t views[depth];
    for (int i = 0; i < depth; ++i) {
        texts[i] = "M" + std::to_string(i) + " 0 l 1 1" + std::string(static_cast<size_t>(i), 'z');
        svgdoc_path_init(&data[i]);
        data[i].kind = i % 3 == 0 ? SVGDOC_PATH_KIND_POLYGON : SVGDOC_PATH_KIND_PATH;
        if (i % 3 == 0) texts[i] = std::to_string(i) + ",0 " + std::to_string(i + 1) + ",1";
        data[i].text = texts[i].c_str();
    }
    auto expected = [&](int i) {
        const std::string x = std::to_string(i), x1 = std::to_string(i + 1);
        return i % 3 == 0 ? "M" + x + ",0 L" + x1 + ",1 Z"
                          : "M" + x + ",0 L" + x1 + ",1" + (i > 0 ? " Z" : "");
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < depth; ++i)
            ASSERT_EQ(svgdoc_path_view_open(&data[i], &views[i]), 0);
        for (int i = 0; i < depth; ++i)
            EXPECT_EQ(describe(views[i].head), expected(i)) << i;
        for (int i = depth - 1; i >= 0; --i)
            svgdoc_path_view_close(&views[i]);
    }
    // A list of its own is handed over as it is; a path with neither gives nothing.
    Path own;
    ASSERT_EQ(svgdoc_path_parse_data(&own.data, "M1 1 L2 2"), 0);
    svgdoc_path_view_t view;
    ASSERT_EQ(svgdoc_path_view_open(&own.data, &view), 0);
    EXPECT_EQ(view.head, own.data.head);
    svgdoc_path_view_close(&view);
    Path none;
    ASSERT_EQ(svgdoc_path_view_open(&none.data, &view), 0);
    EXPECT_EQ(view.head, nullptr);
    svgdoc_path_view_close(&view);
}

// A copy of a path that keeps a text owns a list: the original's text may live in a
// document the copy outlives.
TEST(PathView, CopyOfAKeptTextOwnsItsList) {
    std::string text = "M1 2 C 3 4 5 6 7 8 s 1 1 2 2 X 9 9";
    Path source;
    source.data.text = text.c_str();
    Path copy;
    ASSERT_EQ(svgdoc_path_copy(&copy.data, &source.data), 0);
    text.assign(text.size(), '#');
    ASSERT_NE(copy.data.head, nullptr);
    // The operations before the fault, as the element's build kept them.
    EXPECT_EQ(describe(copy.data.head), "M1,2 C3,4,5,6,7,8 C9,10,8,9,9,10");
    EXPECT_EQ(svgdoc_path_builder_state(&copy.data).current_x, 9);
    EXPECT_EQ(svgdoc_path_builder_state(&copy.data).cubic_reflect_x, 10);
    source.data.text = nullptr;
}
