// The Qt user services' conversions: old-style file filters and default extensions.
#include <gtest/gtest.h>

#include "app/qt_services.h"

namespace {

struct FilterCase { const char* old; const char* qt; };
class Filter : public ::testing::TestWithParam<FilterCase> {};
TEST_P(Filter, OldStyleBecomesQtStyle)
{
    EXPECT_EQ(ConvertFilter(GetParam().old).toStdString(), GetParam().qt);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Filter,
    ::testing::Values(
        FilterCase{"DXF ファイル (*.dxf)|*.dxf|すべて (*.*)|*.*||", "DXF ファイル (*.dxf);;すべて (*)"},
        FilterCase{"Vantrel ﾌｧｲﾙ (*.vtl)|*.vtl||", "Vantrel ﾌｧｲﾙ (*.vtl)"},
        // the pattern part, not the text's own parentheses, decides
        FilterCase{"Drawings (*.dxf)|*.dxf;*.DXF|", "Drawings (*.dxf *.DXF)"},
        FilterCase{"Text files|*.txt||", "Text files (*.txt)"},
        FilterCase{"", ""}));

struct ExtCase { const char* path; const char* ext; const char* result; };
class DefaultExt : public ::testing::TestWithParam<ExtCase> {};
TEST_P(DefaultExt, AddedOnlyWithoutOwnExtension)
{
    EXPECT_EQ(WithDefaultExtension(GetParam().path, GetParam().ext), GetParam().result);
}
INSTANTIATE_TEST_SUITE_P(Cases, DefaultExt,
                         ::testing::Values(ExtCase{"/tmp/case", "vtl", "/tmp/case.vtl"},
                                           ExtCase{"/tmp/case.vtl", "vtl", "/tmp/case.vtl"},
                                           ExtCase{"/tmp/case.dxf", "vtl", "/tmp/case.dxf"},
                                           ExtCase{"/tmp/v1.0/case", ".dxf", "/tmp/v1.0/case.dxf"},
                                           ExtCase{"", "vtl", ""}));

} // namespace
