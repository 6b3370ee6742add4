// vantrel-case: runs one case through the model the way the program's commands
// do, for end-to-end tests. Not installed.
//
//   vantrel-case (--new | CASE.vtl) [--cad-unit 1|1000] [--tolerance T]
//       [--import-road-dxf F] [--import-road-text F] [--background F]
//       [--result-dxf F] [--road-dxf F] [--road-text F] [--report F] [--save F]
//
// Options act in the order given. Messages print as "message: TEXT" on stderr
// and are answered OK/Yes; file choices are answered with the paths given.
// Exit status: 0 every step succeeded, 1 a step failed, 2 the case (or the
// command line) cannot be read.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dxf/dxf_writer.h"
#include "dxf/layer_format.h"
#include "model/app_context.h"
#include "model/center_bone.h"
#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "model/report_html.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/user_services.h"

namespace {

class DriverServices : public platform::UserServices {
public:
    std::optional<std::string> nextOpen; // answer of the next open-file choice
    std::string clipboard;
    bool hasClipboard = false;

    platform::Answer Message(const std::string& text, platform::Buttons buttons, platform::Icon) override
    {
        std::string line = text;
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "message: %s\n", line.c_str());
        switch (buttons) {
        case platform::Buttons::YesNo:
        case platform::Buttons::YesNoCancel: return platform::Answer::Yes;
        case platform::Buttons::RetryCancel: return platform::Answer::Cancel; // never loop
        default: return platform::Answer::Ok;
        }
    }
    std::optional<std::string> ChooseOpenFile(const platform::FileChoice&) override
    {
        std::optional<std::string> p = nextOpen;
        nextOpen.reset();
        return p;
    }
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice&) override { return std::nullopt; }
    std::optional<platform::Color> ChooseColor(platform::Color) override { return std::nullopt; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    bool SetClipboardText(const std::string& utf8) override
    {
        clipboard = utf8;
        hasClipboard = true;
        return true;
    }
    std::optional<std::string> GetClipboardText() override
    {
        if (!hasClipboard) return std::nullopt;
        return clipboard;
    }
    bool OpenWithAssociatedProgram(const std::string&) override { return false; }
};

int Usage(const char* why)
{
    std::fprintf(stderr,
                 "vantrel-case: %s\nusage: vantrel-case (--new | CASE.vtl) [--cad-unit 1|1000] [--tolerance T] "
                 "[--import-road-dxf F] [--import-road-text F] [--background F] [--result-dxf F] "
                 "[--road-dxf F] [--road-text F] [--report F] [--save F]\n",
                 why);
    return 2;
}

std::string Absolute(const std::string& p)
{
    std::error_code ec;
    std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

// Moves a file the model wrote in the work folder to where the caller wants it.
bool Deliver(const std::string& produced, const std::string& target)
{
    std::string bytes;
    if (!platform::ReadRegularFile(produced, bytes)) {
        std::fprintf(stderr, "vantrel-case: %s was not written\n", produced.c_str());
        return false;
    }
    std::remove(produced.c_str());
    if (!platform::AtomicWriteFile(target, bytes)) {
        std::fprintf(stderr, "vantrel-case: cannot write %s\n", target.c_str());
        return false;
    }
    return true;
}

// As the road-path sheet's OK does: road mode, the pole-angle watch set, then
// the pictures and the run.
bool Recompute(CLocusManeger& m)
{
    m.m_nLocusMode = LOCUS_ROAD;
    if (m.m_pCar) m.m_pCar->SetPoleMonitor(m.m_bWatchPoleAngle != 0);
    if (!m.MakeRoadMetafile()) return false;
    const bool ok = m.Calculate();
    m.MakeLocusMetafile();
    return ok;
}

struct Step {
    std::string option;
    std::string value;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage("no case given");
    const std::string source = argv[1];
    const bool isNew = source == "--new";
    if (!isNew && source.rfind("--", 0) == 0) return Usage("the first argument is --new or a case file");
    const std::string casePath = isNew ? std::string() : Absolute(source);

    std::vector<Step> steps;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        static const char* const known[] = {"--cad-unit", "--tolerance", "--import-road-dxf", "--import-road-text",
                                            "--background", "--result-dxf", "--road-dxf", "--road-text",
                                            "--report", "--save"};
        bool ok = false;
        for (const char* k : known) ok = ok || opt == k;
        if (!ok) return Usage(("unknown option " + opt).c_str());
        if (i + 1 >= argc) return Usage(("no value for " + opt).c_str());
        std::string value = argv[++i];
        // Checked before any step runs, so a bad command line changes nothing.
        if (opt == "--cad-unit" && value != "1" && value != "1000") return Usage("the CAD unit is 1 or 1000");
        if (opt != "--cad-unit" && opt != "--tolerance") value = Absolute(value);
        steps.push_back({opt, value});
    }

    // Every file the model names by itself (the road DXF, the result DXF, the
    // reader's parts) and the settings land in a private folder, never in the
    // caller's folder or the user's profile.
    platform::TempDir work;
    if (!work.Ok() || ::chdir(work.Path().c_str()) != 0) {
        std::fprintf(stderr, "vantrel-case: no work folder\n");
        return 2;
    }
    platform::ProfileStore profile(work.File("Vantrel.ini"));
    platform::SetProfile(&profile);
    DriverServices services;
    platform::SetServices(&services);
    // The settings a fresh profile gives the program.
    App().m_iCADFileScale = 1;
    App().m_dDXFMinDelata = 1e-07;
    auto formats = std::make_unique<CDovUziruzFormat>();
    App().m_pLayerFormat = formats.get();

    std::unique_ptr<CLocusManeger> m;
    std::string title = "Vantrel1";
    if (isNew) {
        m = std::make_unique<CLocusManeger>();
        m->CreateMembers(true);
    } else {
        m = LoadDocument(casePath);
        if (!m) {
            App().m_pLayerFormat = nullptr;
            platform::SetServices(nullptr);
            platform::SetProfile(nullptr);
            return 2;
        }
        title = std::filesystem::path(source).stem().string();
        // The document is taken to live in the work folder, so the result DXF
        // named after it is made there and then delivered.
        m->m_strDocPath = work.File(title + ".vtl");
        m->RecalcAll();
    }
    m->m_strDocTitle = title;

    bool allOk = true;
    for (const Step& s : steps) {
        bool ok = true;
        if (s.option == "--cad-unit") {
            App().m_iCADFileScale = platform::Atoi(s.value);
        } else if (s.option == "--tolerance") {
            const double t = platform::Atof(s.value);
            App().m_dDXFMinDelata = t > 0.0 ? t : 1e-07; // as the settings take it
        } else if (s.option == "--import-road-dxf") {
            services.nextOpen = s.value;
            ok = m->ImportRoadDxf() && Recompute(*m);
        } else if (s.option == "--import-road-text") {
            std::string bytes;
            ok = platform::ReadRegularFile(s.value, bytes);
            if (ok) {
                services.SetClipboardText(platform::Cp932ToUtf8(bytes));
                ok = m->ImportRoadFromClipboard() && Recompute(*m);
            } else {
                std::fprintf(stderr, "vantrel-case: cannot read %s\n", s.value.c_str());
            }
        } else if (s.option == "--background") {
            services.nextOpen = s.value;
            ok = m->LoadBackgroundDxf(true) && m->MakeBackgroundMetafile();
        } else if ((s.option == "--result-dxf" || s.option == "--report") && m->m_bComputed != 1) {
            // The program offers the DXF output and the report only after a
            // calculation has completed.
            std::fprintf(stderr, "vantrel-case: %s needs a completed calculation\n", s.option.c_str());
            ok = false;
        } else if (s.option == "--result-dxf") {
            const std::string produced = m->m_strDocPath.empty() ? work.File("Vantrel.dxf") : work.File(title + ".dxf");
            std::remove(produced.c_str());
            ok = m->ExportResultDxf() && Deliver(produced, s.value);
        } else if (s.option == "--road-dxf") {
            const std::string produced = work.File("走行路.dxf");
            std::remove(produced.c_str());
            ok = m->ExportRoadDxf() && Deliver(produced, s.value);
        } else if (s.option == "--road-text") {
            services.hasClipboard = false;
            ok = m->ExportRoadToClipboard() && services.hasClipboard &&
                 platform::AtomicWriteFile(s.value, platform::Utf8ToCp932(services.clipboard));
        } else if (s.option == "--report") {
            ok = WriteReportHtml(s.value, m->m_report) == ReportWriteResult::Written;
        } else if (s.option == "--save") {
            ok = SaveDocument(*m, s.value);
        }
        if (!ok) {
            std::fprintf(stderr, "vantrel-case: %s failed\n", s.option.c_str());
            allOk = false;
        }
    }

    m.reset();
    App().m_pLayerFormat = nullptr;
    formats.reset();
    platform::SetServices(nullptr);
    platform::SetProfile(nullptr);
    return allOk ? 0 : 1;
}
