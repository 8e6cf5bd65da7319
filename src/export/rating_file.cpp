#include "export/rating_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "components/text_encoding.h"
#include "components/text_format.h"

namespace tarvik {
namespace {

constexpr std::size_t kReadBuffer = 1024;
// The line work buffer holds 260 bytes: at most 259 characters and a terminating zero.
constexpr std::size_t kMaxLine = 259;
constexpr int kGrowth = 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Where a data line's stage and discharge are: its first two tokens, unless a column header
// named them ("INDEP ... DEP", as agency exports write it with a shift column in between).
struct Columns {
    std::size_t stage = 0;
    std::size_t discharge = 1;
};

void TakeColumnHeader(const std::vector<std::string>& tokens, Columns& columns) {
    const auto indep = std::find(tokens.begin(), tokens.end(), "INDEP");
    const auto dep = std::find(tokens.begin(), tokens.end(), "DEP");
    if (indep == tokens.end() || dep == tokens.end())
        return;
    columns.stage = static_cast<std::size_t>(indep - tokens.begin());
    columns.discharge = static_cast<std::size_t>(dep - tokens.begin());
}

void HandleLine(const std::string& line, RatingTable& table, Columns& columns) {
    const std::vector<std::string> tokens = RatingTokens(line);
    if (tokens.size() >= 2 && IsRatingNumberToken(tokens[0]) && IsRatingNumberToken(tokens[1])) {
        // A row without a number in the named columns (an empty shift) is left out rather
        // than read from the wrong column.
        const std::size_t last = std::max(columns.stage, columns.discharge);
        if (last >= tokens.size() || !IsRatingNumberToken(tokens[columns.stage]) ||
            !IsRatingNumberToken(tokens[columns.discharge]))
            return;
        table.stage.push_back(LeadingNumber(tokens[columns.stage]) * kRatingMetresPerFoot);
        table.discharge.push_back(LeadingNumber(tokens[columns.discharge]) *
                                  kRatingCubicMetresPerCubicFoot);
        if (static_cast<int>(table.stage.size()) >= table.capacity)
            table.capacity += kGrowth;
        return;
    }
    if (tokens.size() >= 3 && tokens[0] == "STATION" && tokens[1] == "NAME") {
        // What is already in the station text has no quotes left: only the new part is
        // cleaned, so that many station lines cost what they hold, not its square.
        const std::size_t from = table.station.size();
        for (std::size_t i = 2; i < tokens.size(); ++i) {
            table.station += ' ';
            table.station += tokens[i];
        }
        table.station.erase(std::remove(table.station.begin() + static_cast<std::ptrdiff_t>(from),
                                        table.station.end(), '"'),
                            table.station.end());
        return;
    }
    TakeColumnHeader(tokens, columns);
}

}  // namespace

std::vector<std::string> RatingTokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    for (const char c : line) {
        if (c == ' ' || c == '=' || c == '#' || c == '/' || c == '\t') {
            if (!current.empty())
                tokens.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        tokens.push_back(std::move(current));
    return tokens;
}

bool IsRatingNumberToken(const std::string& token) {
    return !token.empty() && token.find_first_not_of("\t\n\r +-.0123456789E") == std::string::npos;
}

bool ReadRatingFile(const std::filesystem::path& path, RatingTable& table) {
    // Opened without waiting (a FIFO would block until a writer comes) and refused unless it
    // is a regular file: a device or a pipe may never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        return false;
    }
    table = RatingTable{};

    // One pass over 1024-byte chunks; a line is collected up to the line buffer's size and a
    // longer one is skipped whole rather than cut (a cut line could read as wrong data).
    char buffer[kReadBuffer];
    std::string line;
    Columns columns;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n == 0)
            break;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c != '\n') {
                if (line.size() <= kMaxLine)
                    line.push_back(c);  // one past the limit marks it
                continue;
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > kMaxLine) {
                ++table.skipped_long_lines;
            } else {
                HandleLine(line, table, columns);
            }
            line.clear();
        }
    }
    // Rating files are 8-bit text.
    table.station = StoredTextToUtf8(table.station);
    return true;
}

}  // namespace tarvik
