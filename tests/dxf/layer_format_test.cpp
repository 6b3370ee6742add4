/*
 * Checks how layer format records are defaulted, loaded from the profile, parsed and saved back,
 * and how the names for a layer table are drawn from them. The fixture installs a fresh profile
 * store as the global one; a test puts values into it, constructs a CDovUziruzFormat, which loads
 * them over its defaults, and inspects the records. Destroying that object writes the records
 * back, so tests of saving use inner scopes to set the moment. The record and name list tests at
 * the end need no profile.
 */
#include "dxf/layer_format.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/profile.h"

namespace {

// Must match the section that CDovUziruzFormat uses itself, or the values stored by the tests
// would never be seen. The escaped backslash is a single character in the name.
const std::string kSection = "Settings\\DovUziruzFormat";

// Each test works on its own profile file.
class LayerFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the six X characters in place.
        char dir[] = "/tmp/vantrel_layer_format_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        store_ = std::make_unique<platform::ProfileStore>(dir_ + "/profile.ini");
        // The global profile is a bare pointer while the fixture keeps ownership, so the store has
        // to outlive each use of it.
        platform::SetProfile(store_.get());
    }
    // Runs after the test body, so format lists local to a test have already saved themselves into
    // a live store. The global pointer is cleared before the store is destroyed and never dangles.
    void TearDown() override
    {
        platform::SetProfile(nullptr);
        store_.reset();
        // Both possible files go first because rmdir removes only an empty folder. Either may be
        // absent, so the results are not checked.
        std::remove((dir_ + "/profile.ini").c_str());
        std::remove((dir_ + "/profile.ini.tmp").c_str());
        rmdir(dir_.c_str());
    }
    platform::ProfileStore& Store() { return *store_; }

    std::string dir_;
    std::unique_ptr<platform::ProfileStore> store_;
};

struct Expected {
    const char* key;
    const char* layer;
    int colour;
    int lineType;
};

void ExpectRecords(const CDXFLayerFormatList& list, std::initializer_list<Expected> expected)
{
    // Fatal, so that the loop never indexes past the end of a shorter list. It leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(list.size(), expected.size());
    size_t i = 0;
    for (const Expected& e : expected) {
        EXPECT_EQ(list[i].strKey, e.key) << i;
        EXPECT_EQ(list[i].strLayer, e.layer) << i;
        EXPECT_EQ(list[i].nColour, e.colour) << i;
        EXPECT_EQ(list[i].nLineType, e.lineType) << i;
        EXPECT_EQ(list[i].bValid, 1) << i;
        ++i;
    }
}

// The profile is new and has no values, so the three built-in records must come through in their
// fixed order.
TEST_F(LayerFormatTest, FirstStartKeepsDefaults)
{
    CDovUziruzFormat formats;
    EXPECT_EQ(formats.strName, "軌跡図");
    ExpectRecords(formats, {{"車両", "CAR", 6, 0}, {"三心円", "Circle", 2, 2}, {"文字", "String", 1, 1}});
}

// The count acts as a switch: with 0 the stored value for the first key is not applied, although
// it is there.
TEST_F(LayerFormatTest, ZeroCountIgnoresStoredValues)
{
    Store().SetInt(kSection, "NumofFormat", 0);
    Store().SetString(kSection, "車両", "OTHER,3,3");
    CDovUziruzFormat formats;
    EXPECT_EQ(formats[0].strLayer, "CAR");
}

struct ValueCase {
    const char* name;
    const char* stored; // nullptr: no value for "三心円"
    Expected expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class LayerValueTest : public LayerFormatTest, public ::testing::WithParamInterface<ValueCase> {};

// Stores a value for the second record only, then checks that it changes that record and leaves
// its neighbours alone.
TEST_P(LayerValueTest, ParsedFieldsReplaceTheRecords)
{
    const ValueCase& c = GetParam();
    // Without a count above zero the loader would ignore the stored value and the cases would see
    // only defaults.
    Store().SetInt(kSection, "NumofFormat", 3);
    if (c.stored) Store().SetString(kSection, "三心円", c.stored);
    CDovUziruzFormat formats;
    const CDXFLayerFormat& rec = formats[1];
    EXPECT_EQ(rec.strKey, c.expected.key) << c.name;
    EXPECT_EQ(rec.strLayer, c.expected.layer) << c.name;
    EXPECT_EQ(rec.nColour, c.expected.colour) << c.name;
    EXPECT_EQ(rec.nLineType, c.expected.lineType) << c.name;
    // The other records have no value and stay.
    EXPECT_EQ(formats[0].strLayer, "CAR");
    EXPECT_EQ(formats[2].nColour, 1);
}

// Fields are read from left to right, and those not reached keep their defaults. "LC,4" sets the
// colour and leaves line type 2; "L,x,4" stops at the x, so the 4 after it is not used either. The
// case names contain blanks, which test names may not, so the tests are named by index.
INSTANTIATE_TEST_SUITE_P(
    Table, LayerValueTest,
    ::testing::Values(
        ValueCase{"missing value keeps the record", nullptr, {"三心円", "Circle", 2, 2}},
        ValueCase{"full value", "R_LAYER,5,3", {"三心円", "R_LAYER", 5, 3}},
        ValueCase{"blanks in the layer become underscores", "My Layer,3,4", {"三心円", "My_Layer", 3, 4}},
        ValueCase{"layer only", "ONLY", {"三心円", "ONLY", 2, 2}},
        ValueCase{"layer and colour", "LC,4", {"三心円", "LC", 4, 2}},
        ValueCase{"empty value keeps everything", "", {"三心円", "Circle", 2, 2}},
        ValueCase{"colour that is no number stops the parse", "L,x,4", {"三心円", "L", 2, 2}},
        // The colour range is not the loader's business; the writer's copy mends it.
        ValueCase{"out-of-range colour is kept", "L,9,-1", {"三心円", "L", 9, -1}},
        ValueCase{"overflowing number is clamped", "L,99999999999,1", {"三心円", "L", INT_MAX, 1}},
        ValueCase{"Japanese layer", "道路 中心,1,0", {"三心円", "道路_中心", 1, 0}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The layer has 100 characters of 3 bytes, 300 bytes in all, and is cut to 255 bytes, which is
// exactly 85 whole characters. The colour and line type behind the long name must still be read.
TEST_F(LayerFormatTest, OverlongLayerIsCutAtACharacterBoundary)
{
    std::string layer;
    for (int i = 0; i < 100; ++i) layer += "層"; // 3 bytes each in UTF-8
    Store().SetInt(kSection, "NumofFormat", 3);
    Store().SetString(kSection, "車両", layer + ",3,1");
    CDovUziruzFormat formats;
    EXPECT_EQ(formats[0].strLayer, layer.substr(0, 255));
    EXPECT_EQ(formats[0].nColour, 3);
    EXPECT_EQ(formats[0].nLineType, 1);
}

// The inner scope ends the object's life and so triggers the save. A second object then reads the
// values back, which proves that the saved form is one the loader accepts.
TEST_F(LayerFormatTest, DestructorSavesCountAndValues)
{
    {
        CDovUziruzFormat formats;
        formats[0].Set("車両", "TRUCK", 3, 4);
    }
    EXPECT_EQ(Store().GetInt(kSection, "NumofFormat", -1), 3);
    EXPECT_EQ(Store().GetString(kSection, "車両"), "TRUCK,3,4");
    EXPECT_EQ(Store().GetString(kSection, "三心円"), "Circle,2,2");
    EXPECT_EQ(Store().GetString(kSection, "文字"), "String,1,1");
    CDovUziruzFormat again;
    EXPECT_EQ(again[0].strLayer, "TRUCK");
    EXPECT_EQ(again[0].nLineType, 4);
}

// Saving writes the count and the keys now in the list but deletes nothing, so the value for "車両"
// from the earlier object remains. "UNIT1" stays in the profile as well, yet the next object does
// not pick it up, since it looks up only the keys of its defaults.
TEST_F(LayerFormatTest, RefilledListSavesItsKeysAndOldValuesStay)
{
    { CDovUziruzFormat earlier; }
    {
        CDovUziruzFormat formats;
        formats.RemoveAll();
        CDXFLayerFormat rec;
        // Colour 0 is saved as 0: neither Set nor saving forces it into the range 1 to 7.
        rec.Set("UNIT1", "UNIT1", 0, 0);
        formats.AddTail(rec);
    }
    EXPECT_EQ(Store().GetInt(kSection, "NumofFormat", -1), 1);
    EXPECT_EQ(Store().GetString(kSection, "UNIT1"), "UNIT1,0,0");
    EXPECT_EQ(Store().GetString(kSection, "車両"), "CAR,6,0");
    // The next start makes the defaults again and loads only their keys.
    CDovUziruzFormat next;
    ExpectRecords(next, {{"車両", "CAR", 6, 0}, {"三心円", "Circle", 2, 2}, {"文字", "String", 1, 1}});
}

// Saving an empty list must not write a count of 0, because that would make the next load ignore
// the values still stored.
TEST_F(LayerFormatTest, EmptyListSavesNothing)
{
    Store().SetInt(kSection, "NumofFormat", 3);
    Store().SetString(kSection, "文字", "TXT,1,1");
    CDXFLayerFormatList empty;
    empty.SaveFormats(kSection);
    EXPECT_EQ(Store().GetInt(kSection, "NumofFormat", -1), 3);
    EXPECT_EQ(Store().GetString(kSection, "文字"), "TXT,1,1");
}

// Values outside 1 to 7 become 7 and are not moved to the nearest end: 0 and -5 give 7, not 1.
TEST(LayerFormatRecordTest, SetColourKeepsOneToSeven)
{
    const struct {
        int in, stored;
    } table[] = {{0, 7}, {8, 7}, {7, 7}, {1, 1}, {4, 4}, {-5, 7}, {INT_MAX, 7}};
    for (const auto& row : table) {
        CDXFLayerFormat rec;
        rec.SetColour(row.in);
        EXPECT_EQ(rec.nColour, row.stored) << row.in;
    }
}

TEST(LayerFormatRecordTest, InvalidRecordHasNoLayerName)
{
    CDXFLayerFormat rec;
    EXPECT_EQ(rec.bValid, 0);
    // Filling in the name directly does not make the record valid, so GetLayerName still returns
    // an empty string; Set and SetFromDefault both do.
    rec.strLayer = "CAR";
    EXPECT_EQ(rec.GetLayerName(), "");
    rec.Set("k", "CAR", 1, 0);
    EXPECT_EQ(rec.GetLayerName(), "CAR");
    CDXFLayerFormat fromDefault;
    fromDefault.SetFromDefault(kDovUziruzDefaults[2]);
    EXPECT_EQ(fromDefault.strKey, "文字");
    EXPECT_EQ(fromDefault.GetLayerName(), "String");
    EXPECT_EQ(fromDefault.nColour, 1);
    EXPECT_EQ(fromDefault.nLineType, 1);
}

// An empty list gives null, not an empty vector, so callers must test the result before using it.
// Names keep the order of their first appearance and are compared with case, so "CAR" and "car"
// are two layers.
TEST(LayerNameListTest, DistinctInRecordOrder)
{
    CDXFLayerFormatList list;
    EXPECT_EQ(list.MakeLayerNameList(), nullptr);
    const char* layers[] = {"CAR", "Circle", "CAR", "car", "Circle"};
    for (const char* l : layers) {
        CDXFLayerFormat rec;
        rec.Set(l, l, 1, 0);
        list.AddTail(rec);
    }
    const auto names = list.MakeLayerNameList();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(*names, (std::vector<std::string>{"CAR", "Circle", "car"}));
}

} // namespace
