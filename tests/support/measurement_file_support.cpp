/*
 * Compares two data documents table by table and copies compound files through an edit callback.
 * The comparison checks a table's shape before its contents, then looks at values and masks
 * separately. The copy walks the storage tree depth first, asks the callback about each element
 * and commits only after the whole tree is written.
 */
#include "support/measurement_file_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarvik::test {

std::vector<std::string> RaisedLog::Texts() const {
    std::vector<std::string> out;
    for (const RaisedError& e : errors)
        out.push_back(e.Text());
    return out;
}

namespace {

// The ASSERT checks come first because memcmp reads n elements from both sides. A failed ASSERT
// leaves only this function, so the caller still goes on to compare the remaining tables.
void ExpectSameTable(const CColumnTable& expected, const CColumnTable& actual,
                     const std::string& what) {
    ASSERT_EQ(expected.Rows(), actual.Rows()) << what;
    ASSERT_EQ(expected.ColumnCount(), actual.ColumnCount()) << what;
    for (int c = 0; c < expected.ColumnCount(); ++c) {
        const ColumnEntry& e = expected.Entry(c);
        const ColumnEntry& a = actual.Entry(c);
        ASSERT_EQ(e.field->Name(), a.field->Name()) << what;
        ASSERT_EQ(e.column, a.column) << what;
        ASSERT_EQ(e.data.Count(), a.data.Count()) << what;
        const std::size_t n = e.data.Count();
        EXPECT_EQ(0, std::memcmp(e.data.Data(), a.data.Data(), n * sizeof(double)))
            << what << " values of " << e.field->Name() << " " << e.column;
        EXPECT_EQ(0, std::memcmp(e.data.Mask(), a.data.Mask(), n))
            << what << " masks of " << e.field->Name() << " " << e.column;
    }
}

void CopyTree(const StorageReader& from, StorageWriter& to, const std::string& prefix,
              const EditFunction& edit) {
    for (const Element& e : from.Elements()) {
        const std::string path = prefix + e.name;
        if (e.kind == ElementKind::Storage) {
            // A storage is offered before its children and with empty bytes. Dropping it skips the
            // whole subtree, and the callback is not asked about anything below it.
            const ElementEdit ed = edit(path, {});
            if (ed.drop)
                continue;
            const StorageReader child = from.OpenStorage(e.name);
            StorageWriter& sub = to.CreateStorage(e.name);
            sub.SetClassId(ed.classId ? *ed.classId : child.class_id());
            CopyTree(child, sub, path + "/", edit);
            continue;
        }
        const std::string bytes = from.ReadStream(e.name);
        const ElementEdit ed = edit(path, bytes);
        if (ed.drop)
            continue;
        // An engaged but empty `bytes` writes an empty stream; only an unset one keeps the
        // original content.
        to.WriteStream(e.name, ed.bytes ? *ed.bytes : bytes);
    }
}

}  // namespace

void ExpectSameTables(COrvProcessedData& expected, COrvProcessedData& actual) {
    ExpectSameTable(expected.RawProfiles(), actual.RawProfiles(), "raw profiles");
    ExpectSameTable(expected.Profiles(), actual.Profiles(), "processed profiles");
    // Stops here on different counts, since the loop indexes both documents by the expected count.
    ASSERT_EQ(expected.CellTableCount(), actual.CellTableCount());
    for (int p = 0; p < expected.CellTableCount(); ++p) {
        ExpectSameTable(expected.RawCells(p), actual.RawCells(p), "raw cells");
        ExpectSameTable(expected.Cells(p), actual.Cells(p), "processed cells");
    }
}

void RewriteCompoundFile(const std::filesystem::path& from, const std::filesystem::path& to,
                         const EditFunction& edit) {
    const CompoundFileReader reader = CompoundFileReader::Open(from);
    CompoundFileWriter writer = CompoundFileWriter::Create(to);
    // The callback is never called for the root itself, so its class id is carried over here.
    writer.Root().SetClassId(reader.Root().class_id());
    CopyTree(reader.Root(), writer.Root(), "", edit);
    writer.Commit();
}

}  // namespace tarvik::test
