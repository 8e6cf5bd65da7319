#include "fields/column_table.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fields/field_table.h"

namespace tarvik {
namespace {

struct TableFixture : ::testing::Test {
    UnitCatalogue units;
    CFieldTable fields{units};

    void SetUp() override {
        for (const char* name : {"Velocity", "Amplitude", "Speed"}) {
            FieldDefinition d;
            d.name = name;
            d.numColumns = name[0] == 'S' ? 1 : 3;
            fields.Add(d);
        }
    }
    const CField& Field(int i) const { return fields.At(i); }
};

// What a table should hold: one value and mask vector per column.
struct Model {
    std::vector<std::vector<double>> v;
    std::vector<std::vector<std::uint8_t>> m;
    std::size_t rows = 0;
};

void ExpectSame(const CColumnTable& t, const Model& want, int step) {
    ASSERT_EQ(t.Rows(), want.rows) << "step " << step;
    ASSERT_EQ(t.ColumnCount(), static_cast<int>(want.v.size())) << "step " << step;
    for (int c = 0; c < t.ColumnCount(); ++c) {
        const DoubleArray& a = t.Entry(c).data;
        ASSERT_EQ(a.Count(), want.rows);
        // The column object and the block agree on where the column lives.
        EXPECT_EQ(a.Data(), want.rows ? t.Values() + c * t.Stride() : a.Data());
        EXPECT_EQ(a.Mask(), want.rows ? t.Masks() + c * t.Stride() : a.Mask());
        for (std::size_t r = 0; r < want.rows; ++r) {
            ASSERT_EQ(a.Value(r), want.v[c][r]) << "step " << step << " column " << c;
            ASSERT_EQ(a.MaskAt(r), want.m[c][r]) << "step " << step << " column " << c;
        }
    }
}

// Every row operation, in a long fixed sequence, against plain vectors: values and masks
// survive each regrowth of the block, and rows a table gains are missing.
TEST_F(TableFixture, RowAndColumnChangesKeepEveryValueAndMask) {
    CColumnTable t;
    Model want;
    std::mt19937 rng(7);
    int nextColumn = 0;
    auto addColumn = [&] {
        const int field = nextColumn < 3 ? 0 : nextColumn < 6 ? 1 : 2;
        t.AddColumn(Field(field), field == 2 ? 0 : nextColumn % 3);
        ++nextColumn;
        want.v.emplace_back(want.rows, kMissingValue);
        want.m.emplace_back(want.rows, kMaskMissing);
    };
    addColumn();
    for (int step = 0; step < 400; ++step) {
        const int op = static_cast<int>(rng() % 6);
        if (op == 0 && nextColumn < 7) {
            addColumn();
        } else if (op == 1) {
            t.AppendRow();
            ++want.rows;
            for (std::size_t c = 0; c < want.v.size(); ++c) {
                want.v[c].push_back(kMissingValue);
                want.m[c].push_back(kMaskMissing);
            }
        } else if (op == 2) {
            const std::size_t rows = rng() % 40;
            t.SetRows(rows);
            want.rows = rows;
            for (std::size_t c = 0; c < want.v.size(); ++c) {
                want.v[c].resize(rows, kMissingValue);
                want.m[c].resize(rows, kMaskMissing);
            }
        } else if (op == 3 && want.rows > 0) {
            const std::size_t first = rng() % want.rows;
            const std::size_t count = rng() % 5;
            t.EraseRows(first, count);
            const std::size_t n = std::min(count, want.rows - first);
            for (std::size_t c = 0; c < want.v.size(); ++c) {
                want.v[c].erase(want.v[c].begin() + first, want.v[c].begin() + first + n);
                want.m[c].erase(want.m[c].begin() + first, want.m[c].begin() + first + n);
            }
            want.rows -= n;
        } else if (want.rows > 0) {
            for (int k = 0; k < 8; ++k) {
                const std::size_t c = rng() % want.v.size();
                const std::size_t r = rng() % want.rows;
                const double value = static_cast<double>(rng() % 1000) / 8.0;
                const auto mask = static_cast<std::uint8_t>(rng() % 2 ? kMaskValid : 7);
                t.Entry(static_cast<int>(c)).data.Set(r, value, mask);
                want.v[c][r] = value;
                want.m[c][r] = mask;
            }
        }
        ExpectSame(t, want, step);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(t.Find("Amplitude", 1), 4);
    EXPECT_EQ(t.ColumnsOf("Speed"), want.v.size() == 7 ? 1 : 0);
}

TEST_F(TableFixture, CopiesOwnTheirValuesAndCopyFromFollowsTheSource) {
    CColumnTable a(4);
    for (int c = 0; c < 3; ++c)
        a.AddColumn(Field(0), c);
    for (int c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            a.Entry(c).data.Set(r, 10.0 * c + static_cast<double>(r));

    CColumnTable b = a;
    EXPECT_EQ(b.LayoutKey(), a.LayoutKey());
    b.Entry(1).data.Set(2, -1.0);
    EXPECT_EQ(a.Entry(1).data.Value(2), 12.0);

    // A column copied out of a table owns its elements.
    DoubleArray out = a.Entry(2).data;
    out.Append(99.0);
    EXPECT_EQ(out.Count(), 5u);
    EXPECT_EQ(a.Entry(2).data.Count(), 4u);
    a.Entry(2).data = b.Entry(1).data;  // assigning into a column copies the elements
    EXPECT_EQ(a.Entry(2).data.Value(2), -1.0);
    EXPECT_EQ(a.Entry(2).data.Data(), a.Values() + 2 * a.Stride());

    // A wider table copying a narrower one of more rows: its extra column is all missing.
    CColumnTable wide(2);
    for (int c = 0; c < 3; ++c)
        wide.AddColumn(Field(1), c);
    wide.AddColumn(Field(2), 0);
    wide.Entry(3).data.Set(0, 5.0);
    wide.CopyFrom(b);
    ASSERT_EQ(wide.Rows(), 4u);
    EXPECT_EQ(wide.Entry(1).data.Value(2), -1.0);
    EXPECT_EQ(wide.Entry(0).data.Value(3), 3.0);
    for (std::size_t r = 0; r < 4; ++r)
        EXPECT_EQ(wide.Entry(3).data.MaskAt(r), kMaskMissing);

    CColumnTable moved = std::move(wide);
    EXPECT_EQ(moved.Entry(1).data.Value(2), -1.0);
    EXPECT_EQ(wide.ColumnCount(), 0);  // NOLINT(bugprone-use-after-move): left empty
}

}  // namespace
}  // namespace tarvik
