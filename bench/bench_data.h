// Generated comment banks and reports for the benchmarks: realistic lines, fixed seed, so every
// run measures the same bytes.
#pragma once

#include "settings/settings_file.h"

#include <cstddef>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace quillon::bench {

inline std::string MakeComment(std::mt19937& rng) {
    static const char* const kOpenings[] = {
        "# has worked hard this term",
        "~ homework is always handed in on time",
        "# listens carefully in lessons",
        "^ contributes thoughtfully to discussions",
        "# is a polite and helpful member of the class",
        "~ written work is neat and well organised",
        "# needs to check * work more carefully",
        "^ has made good progress in number work",
        "# reads widely and with enthusiasm",
        "~ effort in practical work has been excellent",
        "# sometimes finds it hard to concentrate",
        "^ should ask for help when < is unsure",
    };
    static const char* const kEndings[] = {
        ".",
        " and I am pleased with * progress.",
        ", which is a credit to *.",
        " (e.g. in the recent project).",
        "; ^ should keep this up next year.",
        " - well done!",
        ", although ~ > could be better.",
        ".",
    };
    std::uniform_int_distribution<std::size_t> open(0, std::size(kOpenings) - 1);
    std::uniform_int_distribution<std::size_t> end(0, std::size(kEndings) - 1);
    std::string line = kOpenings[open(rng)];
    line += kEndings[end(rng)];
    return line;
}

// A bank of the given comment lines split evenly over the sections, with a header, CR LF line
// ends, an occasional blank or indented line, and a closing separator line on every section.
inline std::string MakeBankFromComments(const std::vector<std::string>& comments, int sections) {
    std::string bank = "// Generated comment bank for the benchmarks\r\n";
    std::size_t next = 0;
    for (int s = 0; s < sections; ++s) {
        bank += "Section " + std::to_string(s + 1) + "\r\n";
        const std::size_t end =
            comments.size() * static_cast<std::size_t>(s + 1) / static_cast<std::size_t>(sections);
        for (; next < end; ++next) {
            if (next % 17 == 0)
                bank += "\r\n";
            if (next % 5 == 0)
                bank += "   ";
            bank += comments[next];
            bank += "\r\n";
        }
        bank += "\"\r\n";
    }
    return bank;
}

// A bank of about targetBytes bytes.
inline std::string MakeBankOfSize(std::size_t targetBytes, int sections = 15) {
    std::mt19937 rng(7);
    std::vector<std::string> comments;
    std::size_t bytes = 0;
    while (bytes < targetBytes) {
        comments.push_back(MakeComment(rng));
        bytes += comments.back().size() + 3;
    }
    return MakeBankFromComments(comments, sections);
}

inline std::string MakeBankOfComments(std::size_t count, int sections = 15) {
    std::mt19937 rng(7);
    std::vector<std::string> comments;
    for (std::size_t i = 0; i < count; ++i)
        comments.push_back(MakeComment(rng));
    return MakeBankFromComments(comments, sections);
}

// Report text of about targetBytes bytes as a teacher builds it: expanded comments joined by
// spaces in paragraphs of six. It always ends with a whole paragraph, so a comment appended to
// any of these reports joins a paragraph of the same length.
inline std::string MakeReport(std::size_t targetBytes) {
    static const char* const kSentences[] = {
        "Sam has worked hard this term and I am pleased with his progress.",
        "His homework is always handed in on time.",
        "He contributes thoughtfully to discussions (e.g. in the recent project).",
        "Sam reads widely and with enthusiasm - well done!",
        "He should ask for help when he is unsure.",
    };
    std::string report;
    std::size_t n = 0;
    while (report.size() < targetBytes || n % 6 != 0) {
        if (!report.empty())
            report += (n % 6 == 0) ? "\n" : " ";
        report += kSentences[n % std::size(kSentences)];
        ++n;
    }
    return report;
}

inline constexpr std::size_t kStartupBankComments = 2000;

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 15-section bank of 2,000 comments in the folder and a settings file that names it, so the
// program reloads it at start-up. Returns the settings file's path.
inline std::string WriteStartupFixture(const std::string& folder) {
    const std::string bankPath = folder + "/bank.txt";
    WriteBytes(bankPath, MakeBankOfComments(kStartupBankComments));
    SettingsRecord record = SettingsRecord::Defaults();
    record.bankPath = bankPath;
    const std::string settingsPath = folder + "/" + kSettingsFileName;
    WriteSettings(settingsPath, record);
    return settingsPath;
}

} // namespace quillon::bench
