/*
 * Pins the archive's byte format from both sides: values are stored into an Archive, its Bytes()
 * are compared with hand-written literals, and a second Archive built on such bytes reads them
 * back. The first half covers strings, counts and plain values, the second whole object trees.
 * There, small test classes sit behind ClassInfo records with a factory each, and a node's
 * Serialize calls back into the archive for its children. Classes and objects share one running
 * index, which later tags refer to. The object tests need the classes registered first, which the
 * fixture does.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::Archive;
using platform::ArchiveError;
using platform::ClassInfo;
using platform::Serializable;

// A byte string from a literal, zero bytes included.
template <size_t N>
std::string B(const char (&s)[N])
{
    // N counts the literal's closing zero, so N - 1 drops it. The explicit length keeps zeros
    // inside the literal, where the constructor from a plain pointer would stop at the first one.
    return std::string(s, N - 1);
}

// ---- values, strings and counts -----------------------------------------

struct StringCase {
    size_t length;
    std::string prefix;
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << c.length << " bytes"; }

class ArchiveStringPrefix : public ::testing::TestWithParam<StringCase> {};

TEST_P(ArchiveStringPrefix, WritesAndReadsTheFrameworkPrefix)
{
    const auto& c = GetParam();
    std::string text(c.length, 'x');
    // Bytes above 0x7F at the front and a known last byte show that WriteString stores raw bytes
    // without converting them. The guard is needed because front() and back() are undefined on the
    // empty string of the first case.
    if (!text.empty()) text.front() = '\x90', text.back() = '\x7D';
    Archive out;
    out.WriteString(text);
    ASSERT_EQ(out.Bytes().size(), c.prefix.size() + c.length);
    EXPECT_EQ(out.Bytes().substr(0, c.prefix.size()), c.prefix);

    Archive in(out.Bytes());
    EXPECT_EQ(in.ReadString(), text);
    EXPECT_EQ(in.Remaining(), 0u);
}

// The lengths sit on both sides of each change of form. Up to 254 a single byte is enough, then
// 0xFF announces a word, and 0xFF 0xFFFF announces a dword. The word form ends at 0xFFFD, since
// 0xFFFE in that place marks a wide string; length 0xFFFE therefore already takes the dword form.
// For example, 70000 is 0x00011170 and is stored as 70 11 01 00 after the three marker bytes.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ArchiveStringPrefix,
    ::testing::Values(StringCase{0, B("\x00")}, StringCase{3, "\x03"},
                      StringCase{254, "\xFE"}, StringCase{255, B("\xFF\xFF\x00")},
                      StringCase{300, "\xFF\x2C\x01"}, StringCase{0xFFFD, "\xFF\xFD\xFF"},
                      StringCase{0xFFFE, B("\xFF\xFF\xFF\xFE\xFF\x00\x00")},
                      StringCase{70000, B("\xFF\xFF\xFF\x70\x11\x01\x00")}));

TEST(Archive, ValuesAreLittleEndian)
{
    Archive out;
    out << uint8_t(0xAB) << uint16_t(0x1234) << uint32_t(0xDEADBEEF) << int32_t(-2) << 1.5;
    out.WriteFloat(-0.25f);
    out.WriteText("軌跡図");
    // Low bytes come first: 0x1234 becomes 34 12 and -2 becomes FE FF FF FF. The double 1.5 is
    // 0x3FF8000000000000 and the float -0.25 is 0xBE800000. The text carries the length 6, not the
    // 9 bytes it has in UTF-8, so WriteText converts to CP932 before it counts.
    const std::string expected = B("\xAB\x34\x12\xEF\xBE\xAD\xDE\xFE\xFF\xFF\xFF") +
                                 B("\x00\x00\x00\x00\x00\x00\xF8\x3F") +
                                 B("\x00\x00\x80\xBE") +
                                 "\x06\x8B\x4F\x90\xD5\x90\x7D";
    EXPECT_EQ(out.Bytes(), expected);

    // The data holds no type marks, so the reads must repeat the types and the order of the writes
    // exactly.
    Archive in(out.Bytes());
    uint8_t b;
    uint16_t w;
    uint32_t d;
    int32_t i;
    double f;
    in >> b >> w >> d >> i >> f;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.5);
    EXPECT_EQ(in.ReadFloat(), -0.25f);
    EXPECT_EQ(in.ReadText(), "軌跡図");
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, CountsUseWordThenDWord)
{
    // Counts have no single-byte form, and 0xFFFE is an ordinary value here, unlike in a string
    // length. From 0xFFFF on, the word 0xFFFF is an escape and the real count follows as a dword.
    const struct {
        uint32_t n;
        std::string bytes;
    } cases[] = {{0, B("\x00\x00")},
                 {0xFFFE, "\xFE\xFF"},
                 {0xFFFF, B("\xFF\xFF\xFF\xFF\x00\x00")},
                 {70000, B("\xFF\xFF\x70\x11\x01\x00")}};
    for (const auto& c : cases) {
        Archive out;
        out.WriteCount(c.n);
        EXPECT_EQ(out.Bytes(), c.bytes) << c.n;
        Archive in(c.bytes);
        EXPECT_EQ(in.ReadCount(), c.n);
    }
}

TEST(Archive, WideStringsAreReadAsCp932)
{
    // 0xFF 0xFFFE marks UTF-16; the length that follows counts UTF-16 units.
    const std::string shortForm = B("\xFF\xFE\xFF\x03\xCC\x8E\xE1\x8D\xF3\x56");
    Archive in(shortForm);
    // The three units 0x8ECC, 0x8DE1 and 0x56F3 come back as three double-byte CP932 characters,
    // so the result is a byte string like that of a narrow read.
    EXPECT_EQ(in.ReadString(), "\x8B\x4F\x90\xD5\x90\x7D");
    EXPECT_EQ(in.Remaining(), 0u);

    // After the marker the length starts afresh with its own prefix: 0xFF, then the word 0x012C,
    // which is 300 units or 600 bytes.
    std::string longForm = "\xFF\xFE\xFF\xFF\x2C\x01";
    // B keeps the high zero byte of each unit; appending the bare literal would add just the
    // letter.
    for (int i = 0; i < 300; ++i) longForm += B("A\0");
    Archive in2(longForm);
    EXPECT_EQ(in2.ReadString(), std::string(300, 'A'));
}

TEST(Archive, DamagedDataThrowsInsteadOfReadingPastTheEnd)
{
    // Each entry ends before the length it announces is satisfied, or has no usable length. The
    // wide case promises 2 units, so 4 bytes, but holds one unit. Literals are split after an
    // escape where a following letter such as the a in "ab" would otherwise be taken as a further
    // hex digit.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"string longer than data", "\x05" "ab"},
        {"word length cut off", "\xFF\x01"},
        {"dword length longer than data", B("\xFF\xFF\xFF\x00\x00\x00\x01")},
        {"wide string longer than data", B("\xFF\xFE\xFF\x02" "A\0")},
        {"wide marker twice", "\xFF\xFE\xFF\xFF\xFE\xFF"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        Archive in(c.bytes);
        EXPECT_THROW(in.ReadString(), ArchiveError) << c.name;
    }
    const std::string dwordBytes = B("\x01\x02\x03");
    Archive shortDWord(dwordBytes);
    EXPECT_THROW(shortDWord.ReadDWord(), ArchiveError);
    const std::string countBytes = B("\xFF\xFF\x01");
    Archive shortCount(countBytes);
    EXPECT_THROW(shortCount.ReadCount(), ArchiveError);
    const std::string doubleBytes = std::string(7, '\0');
    Archive shortDouble(doubleBytes);
    EXPECT_THROW(shortDouble.ReadDouble(), ArchiveError);
    // The failed read must not consume the seven bytes it found too few.
    EXPECT_EQ(shortDouble.Remaining(), 7u);
}

// ---- objects --------------------------------------------------------------

std::unique_ptr<Serializable> MakeNode();
std::unique_ptr<Serializable> MakeLeaf();
std::unique_ptr<Serializable> MakeOther();

// The factories are merely declared at this point, because the classes below return these records
// from GetClassInfo while the records already need the factories. The address of a record is also
// what the registry hands out, so the records live for the whole program.
const ClassInfo kNodeClass{"TNode", 1, MakeNode};
// The flag is not part of the stored number: the stream carries schema 2. It lets loading accept a
// different schema, which then reaches the object through GetObjectSchema.
const ClassInfo kLeafClass{"TLeaf", platform::VERSIONABLE_SCHEMA | 2, MakeLeaf};
const ClassInfo kOtherClass{"TOther", 3, MakeOther};

class TLeaf : public Serializable {
public:
    int32_t value = 0;
    // Starts at a value that no class here uses as its schema, so a test can tell that the loading
    // branch really ran.
    uint32_t seenSchema = 0xFFFFFFFF;
    const ClassInfo& GetClassInfo() const override { return kLeafClass; }
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value;
        } else {
            seenSchema = ar.GetObjectSchema();
            ar >> value;
        }
    }
};

// Inherits the members and Serialize of TLeaf, so its data looks the same and only the class
// record tells the two apart in a stream.
class TOther : public TLeaf {
public:
    const ClassInfo& GetClassInfo() const override { return kOtherClass; }
};

class TNode : public Serializable {
public:
    int32_t id = 0;
    std::vector<std::unique_ptr<Serializable>> children;
    std::vector<const Serializable*> extra; // stored after the children, not owned
    uint32_t schemaBefore = 0xFFFFFFFF, schemaAfter = 0xFFFFFFFF;
    const ClassInfo& GetClassInfo() const override { return kNodeClass; }
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            ar << id;
            // One count covers both lists, and the loading branch puts that many objects into
            // children. Storing and loading must keep the order id, count, objects.
            ar.WriteCount(static_cast<uint32_t>(children.size() + extra.size()));
            for (const auto& c : children) ar.WriteObject(c.get());
            // When the pointer is one that children has already stored, the archive writes a
            // reference to its index instead of the object again.
            for (const auto* c : extra) ar.WriteObject(c);
        } else {
            schemaBefore = ar.GetObjectSchema();
            ar >> id;
            const uint32_t n = ar.ReadCount();
            for (uint32_t i = 0; i < n; ++i) children.push_back(ar.ReadObject());
            // Asked again after the children were read, because a nested TLeaf has schema 2 and
            // must not leave that value behind for this node.
            schemaAfter = ar.GetObjectSchema();
        }
    }
};

std::unique_ptr<Serializable> MakeNode() { return std::make_unique<TNode>(); }
std::unique_ptr<Serializable> MakeLeaf() { return std::make_unique<TLeaf>(); }
std::unique_ptr<Serializable> MakeOther() { return std::make_unique<TOther>(); }

class ArchiveObjects : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the same records are registered many times over;
    // registering again has to be harmless.
    void SetUp() override
    {
        platform::RegisterClass(kNodeClass);
        platform::RegisterClass(kLeafClass);
        platform::RegisterClass(kOtherClass);
    }
    static std::unique_ptr<TLeaf> Leaf(int32_t v)
    {
        auto l = std::make_unique<TLeaf>();
        l->value = v;
        return l;
    }
};

// TNode id 5 holding TLeaf 9, TLeaf 10 and a null.
const std::string kTreeBytes = std::string(
    "\xFF\xFF\x01\x00\x05\x00TNode"       // new class, schema 1 (index 1); object index 2
    "\x05\x00\x00\x00\x03\x00"            // id, count
    "\xFF\xFF\x02\x00\x05\x00TLeaf"       // new class, schema 2 (index 3); object index 4
    "\x09\x00\x00\x00"
    "\x03\x80"                            // known class 3; object index 5
    "\x0A\x00\x00\x00"
    "\x00\x00",                           // null
    40);

// Follows the shared index through the expected bytes. TNode takes 1, the root 2, TLeaf 3 and its
// first object 4. The second leaf needs no name any more: its tag is 0x8003, the class bit with
// index 3.
TEST_F(ArchiveObjects, StoresATreeAsTheFrameworkDoes)
{
    TNode root;
    root.id = 5;
    root.children.push_back(Leaf(9));
    root.children.push_back(Leaf(10));
    root.children.push_back(nullptr);
    Archive out;
    out.WriteObject(&root);
    EXPECT_EQ(out.Bytes(), kTreeBytes);
}

TEST_F(ArchiveObjects, LoadsTheTreeWithItsSchemas)
{
    Archive in(kTreeBytes);
    auto root = in.ReadObjectAs<TNode>();
    ASSERT_TRUE(root);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(root->id, 5);
    EXPECT_EQ(root->schemaBefore, 1u);
    EXPECT_EQ(root->schemaAfter, 1u) << "the outer schema must come back after a nested object";
    ASSERT_EQ(root->children.size(), 3u);
    // The children are held as Serializable, so the cast also proves that the factory of the right
    // class was used; a wrong class would give null.
    auto* a = dynamic_cast<TLeaf*>(root->children[0].get());
    auto* b = dynamic_cast<TLeaf*>(root->children[1].get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value, 9);
    EXPECT_EQ(b->value, 10);
    EXPECT_EQ(a->seenSchema, 2u);
    EXPECT_EQ(b->seenSchema, 2u) << "a known-class tag keeps the schema stored with the class";
    EXPECT_EQ(root->children[2], nullptr);
}

TEST_F(ArchiveObjects, NestedTreeRoundTrips)
{
    TNode root;
    root.id = 1;
    for (int i = 0; i < 3; ++i) {
        auto inner = std::make_unique<TNode>();
        inner->id = 10 + i;
        inner->children.push_back(Leaf(100 + i));
        auto other = std::make_unique<TOther>();
        other->value = -i;
        inner->children.push_back(std::move(other));
        root.children.push_back(std::move(inner));
    }
    Archive out;
    out.WriteObject(&root);
    Archive in(out.Bytes());
    auto copy = in.ReadObjectAs<TNode>();
    ASSERT_TRUE(copy);
    // Storing the copy and comparing bytes covers the shape, values, class tags and indexes of the
    // whole tree at once. The checks that follow look at the last branch, where i is 2: id 12,
    // leaf 102.
    Archive again;
    again.WriteObject(copy.get());
    EXPECT_EQ(again.Bytes(), out.Bytes());
    ASSERT_EQ(copy->children.size(), 3u);
    auto* inner = dynamic_cast<TNode*>(copy->children[2].get());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->id, 12);
    ASSERT_EQ(inner->children.size(), 2u);
    EXPECT_EQ(dynamic_cast<TLeaf&>(*inner->children[0]).value, 102);
    // A TOther would also pass a cast to TLeaf, so this one has to name the derived class.
    EXPECT_NE(dynamic_cast<TOther*>(inner->children[1].get()), nullptr);
}

TEST_F(ArchiveObjects, BigIndexesUseTheLongTags)
{
    // 1 class + 40000 objects push the indexes past 0x7FFF.
    TNode root;
    for (int i = 0; i < 40000; ++i) root.children.push_back(Leaf(i));
    root.children.push_back(std::make_unique<TOther>()); // new class at a big index
    root.children.push_back(std::make_unique<TOther>()); // known class at a big index
    // The leaves begin at index 4, so child 39999 has index 40003, or 0x9C43. The long form is the
    // word 0x7FFF followed by the index as a dword, with the top bit set for a class.
    root.extra.push_back(root.children[39999].get());     // back-reference to a big index
    Archive out;
    out.WriteObject(&root);
    const std::string& bytes = out.Bytes();
    // index: TNode 1, root 2, TLeaf 3, leaves 4..40003, TOther 40004, objects 40005, 40006
    const std::string tail = B("\xFF\xFF\x03\x00\x06\x00TOther") +
                             B("\x00\x00\x00\x00") +
                             B("\xFF\x7F\x44\x9C\x00\x80") + // 0x80000000 | 40004
                             B("\x00\x00\x00\x00") +
                             B("\xFF\x7F\x43\x9C\x00\x00");  // object 40003
    // Stops the test before the subtraction below could wrap around.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    // Without the back-reference the whole tree loads again.
    root.extra.clear();
    // Loading gives each object a single owner, so a stored reference to an already loaded object
    // is refused; the reload therefore needs data without one.
    Archive out2;
    out2.WriteObject(&root);
    Archive in(out2.Bytes());
    auto copy = in.ReadObjectAs<TNode>();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->children.size(), 40002u);
    EXPECT_EQ(dynamic_cast<TLeaf&>(*copy->children[39999]).value, 39999);
    EXPECT_NE(dynamic_cast<TOther*>(copy->children[40001].get()), nullptr);
}

TEST_F(ArchiveObjects, VersionableClassAcceptsAnotherSchema)
{
    // The data says schema 7 while the class record says 2. The load succeeds, and the object sees
    // 7, the number from the data.
    const std::string leafBytes = B("\xFF\xFF\x07\x00\x05\x00TLeaf\x2A\x00\x00\x00");
    Archive in(leafBytes);
    auto leaf = in.ReadObjectAs<TLeaf>();
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->value, 42);
    EXPECT_EQ(leaf->seenSchema, 7u);
}

// A node with id 5 that announces one child, which each user of this string appends. Index 1 is
// then the class and index 2 the unfinished node.
const std::string kNodeHead = B("\xFF\xFF\x01\x00\x05\x00TNode\x05\x00\x00\x00\x01\x00");

TEST_F(ArchiveObjects, DamagedObjectDataThrows)
{
    // Tags are words, low byte first, with the top bit meaning a class. After kNodeHead, 0x8002
    // asks for a class at index 2, where the node itself sits, and 0x0002 refers back to that
    // node. The cut at 13 bytes leaves 11 bytes of class header and two of the four id bytes.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"unknown class", B("\xFF\xFF\x01\x00\x05\x00TNone")},
        {"schema differs", B("\xFF\xFF\x02\x00\x05\x00TNode\x05\x00\x00\x00\x00\x00")},
        {"name of 64 bytes", B("\xFF\xFF\x01\x00\x40\x00") + std::string(64, 'N') + "\x05"},
        {"name longer than data", B("\xFF\xFF\x01\x00\x20\x00TNo")},
        {"tag cut off", "\xFF"},
        {"class index out of range", "\x05\x80"},
        {"class index zero", B("\x00\x80")},
        {"back-reference at top", "\x01\x00"},
        {"big tag cut off", B("\xFF\x7F\x01\x00")},
        {"big class index out of range", B("\xFF\x7F\x09\x00\x00\x80")},
        {"class tag naming an object", kNodeHead + "\x02\x80"},
        {"back-reference to an object", kNodeHead + B("\x02\x00")},
        {"back-reference to a class", kNodeHead + B("\x01\x00")},
        {"members cut off", kNodeHead.substr(0, 13)},
        {"child cut off", kNodeHead + "\xFF\xFF\x02\x00\x05\x00TLe"},
    };
    for (const auto& c : cases) {
        Archive in(c.bytes);
        EXPECT_THROW(in.ReadObject(), ArchiveError) << c.name;
    }
}

TEST_F(ArchiveObjects, WrongClassForReadObjectAsThrows)
{
    // The bytes are valid and the class is known, so the only reason left to throw is the type
    // asked for.
    const std::string leafBytes = B("\xFF\xFF\x02\x00\x05\x00TLeaf\x01\x00\x00\x00");
    Archive in(leafBytes);
    EXPECT_THROW(in.ReadObjectAs<TNode>(), ArchiveError);
}

TEST_F(ArchiveObjects, DeepNestingIsRefusedNotFollowed)
{
    std::string bytes = kNodeHead;
    // Each round adds 8 bytes: known class 1, id 5, one child. Every node thus opens the next, and
    // since ReadObject and Serialize call each other, following 100000 levels could exhaust the
    // stack instead of throwing.
    for (int i = 0; i < 100000; ++i) bytes += B("\x01\x80\x05\x00\x00\x00\x01\x00");
    Archive in(bytes);
    EXPECT_THROW(in.ReadObject(), ArchiveError);
}

TEST_F(ArchiveObjects, ClassesWithoutStorageRefuseToBeStored)
{
    // Overrides neither GetClassInfo nor Serialize, so both calls below meet what the base class
    // does by default.
    struct Plain : Serializable {};
    Plain plain;
    Archive out;
    EXPECT_THROW(out.WriteObject(&plain), ArchiveError);
    EXPECT_THROW(plain.Serialize(out), ArchiveError);
}

TEST_F(ArchiveObjects, RegistryFindsClassesByName)
{
    // Compares addresses, not contents: the registry must return the very record that was
    // registered, also after repeated registration.
    EXPECT_EQ(platform::FindClass("TNode"), &kNodeClass);
    EXPECT_EQ(platform::FindClass("TLeaf"), &kLeafClass);
    EXPECT_EQ(platform::FindClass("TMissing"), nullptr);
}

} // namespace
