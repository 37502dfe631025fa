#include "services/tables/google_spreadsheets_utils.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"
#include "engine/lang/text.h"
#include "engine/net/web_request.h"
#include "services/tables/csv_reader.h"

namespace Corvel::GoogleDocs {

using Tables::PageData;
using Tables::TableCellEntry;

namespace {

std::string& Root() {
    static std::string root;
    return root;
}

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
}

// "host[:port]" of a root: a name or IPv4 address, or an IPv6 address in brackets, and a
// port of 1 to 65535.
bool ParseAuthority(std::string_view authority, std::string& host) {
    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (const char c : authority.substr(1, close - 1)) {
            if (!(IsAsciiAlnum(c) || c == ':' || c == '.')) return false;
        }
        host = std::string(authority.substr(0, close + 1));
        rest = authority.substr(close + 1);
    } else {
        const size_t colon = authority.find(':');
        host = std::string(authority.substr(0, colon));
        if (host.empty()) return false;
        for (const char c : host) {
            if (!(IsAsciiAlnum(c) || c == '-' || c == '.')) return false;
        }
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (rest.empty()) return true;
    if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return false;
    int32_t port = 0;
    for (const char c : rest.substr(1)) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535;
}

bool IsLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "[::1]" || Engine::Text::EqualsIgnoreCase(host, "localhost");
}

bool IsGoodId(std::string_view id) {
    if (id.empty() || id.size() > GoogleSpreadsheetsUtils::kMaxIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return IsAsciiAlnum(c) || c == '_' || c == '-'; });
}

// Makes the cells of every record as they are read, row after row, and stops once the page
// they make passes the cell limit.
struct PageSink {
    std::vector<TableCellEntry> cells;
    std::vector<int64_t> lengths;  // fields per record
    int64_t current = 0;           // fields of the record being read
    int64_t maxCols = 0;
    bool tooLarge = false;

    int64_t cols() const { return std::max(maxCols, current); }
    int64_t rows() const { return static_cast<int64_t>(lengths.size()) + (current > 0 ? 1 : 0); }

    bool Field(const std::string& text) {
        // Both fit in 32 bits while the page is within the limit.
        cells.emplace_back(static_cast<int32_t>(current), static_cast<int32_t>(lengths.size()), text);
        ++current;
        if (cols() * rows() > PageData::kMaxCells) {
            tooLarge = true;
            return false;
        }
        return true;
    }
    bool EndRecord() {
        maxCols = cols();
        lengths.push_back(current);
        current = 0;
        return true;
    }
};

// At most one cell per delimiter or line feed, and never more than the limit allows.
size_t EstimateCells(std::string_view csv) {
    size_t marks = 1;
    for (const char c : csv) marks += (c == ',' || c == '\n') ? 1 : 0;
    return std::min<size_t>(marks, PageData::kMaxCells + 1);
}

std::shared_ptr<PageData> Import(std::string_view csv, CSV::CsvDiagnostics* diagnostics, std::string& error) {
    PageSink sink;
    sink.cells.reserve(EstimateCells(csv));
    CSV::CsvMachine<PageSink> machine(U',', U'"', sink, diagnostics);
    machine.FeedText(csv);
    machine.Finish();
    if (sink.tooLarge) {
        error = Engine::Format("Page too large: {0} x {1}", sink.cols(), sink.rows());
        Engine::Log::Error(error);
        return nullptr;
    }
    const auto cols = static_cast<int32_t>(sink.maxCols);
    const auto rows = static_cast<int32_t>(sink.lengths.size());
    if (sink.cells.size() == static_cast<size_t>(cols) * static_cast<size_t>(rows)) {
        return PageData::Create(cols, rows, std::move(sink.cells));
    }
    // Short records: pad each to the longest.
    std::vector<TableCellEntry> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    size_t next = 0;
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t length = sink.lengths[static_cast<size_t>(r)];
        for (int32_t c = 0; c < cols; ++c) {
            TableCellEntry& cell = cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
            if (c < length) {
                cell = std::move(sink.cells[next++]);
            } else {
                cell.column = c;
                cell.row = r;
            }
        }
    }
    return PageData::Create(cols, rows, std::move(cells));
}

// A sign-in or error page answers instead of the export when a sheet is not shared.
bool LooksLikeMarkup(std::string_view body) {
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    const size_t first = body.find_first_not_of(" \t\r\n\f\v");
    return first != std::string_view::npos && body[first] == '<';
}

void LogDiagnostics(const std::string& pageName, const CSV::CsvDiagnostics& diagnostics) {
    int64_t logged = 0;
    for (const CSV::CsvDiagnostic& entry : diagnostics.entries()) {
        if (logged == GoogleSpreadsheetsUtils::kMaxLoggedDiagnostics) break;
        Engine::Log::Warning(Engine::Format("{0} line {1}: {2}", pageName, entry.line, entry.message));
        ++logged;
    }
    if (diagnostics.total() > logged) {
        Engine::Log::Warning(Engine::Format("\u2026 and {0} more", diagnostics.total() - logged));
    }
}

Engine::Routine C_Download(std::string documentId, std::string pageId,
                           GoogleSpreadsheetsUtils::DownloadCompleted completed) {
    std::shared_ptr<PageData> page;
    std::string error;
    if (GoogleSpreadsheetsUtils::serviceRoot().empty()) {
        error = "No spreadsheet service";
    } else if (!IsGoodId(documentId)) {
        error = "Bad document id";
    } else if (!IsGoodId(pageId)) {
        error = "Bad page id";
    } else {
        Engine::Net::WebRequestOptions options;
        options.maxBodySize = GoogleSpreadsheetsUtils::kMaxReplyBytes;
        std::unique_ptr<Engine::Net::WebRequest> request = Engine::Net::WebRequest::Get(
            GoogleSpreadsheetsUtils::GetImportUrl(documentId, pageId, GoogleSpreadsheetsUtils::CSVFormatCode), options);
        // Real time: a paused game must still give up.
        const double deadline =
            Engine::Time::realtimeSinceStartupAsDouble() + GoogleSpreadsheetsUtils::kDownloadTimeoutSeconds;
        while (!request->isDone() && Engine::Time::realtimeSinceStartupAsDouble() <= deadline) co_yield nullptr;
        if (!request->isDone()) {
            error = "Timeout";
        } else if (!request->error().empty()) {
            error = request->error();
        } else if (LooksLikeMarkup(request->text())) {
            error = "Not a CSV export";
        } else {
            CSV::CsvDiagnostics diagnostics;
            page = Import(request->text(), &diagnostics, error);
            if (page != nullptr) {
                page->set_name(documentId + "#" + pageId);
                LogDiagnostics(page->name(), diagnostics);
            }
        }
    }
    // The callback comes last: it may stop this routine or destroy the context.
    completed(std::move(page), error);
}

}  // namespace

bool GoogleSpreadsheetsUtils::SetServiceRoot(std::string_view root) {
    std::string host;
    bool accepted = false;
    if (root.substr(0, 8) == "https://") {
        accepted = ParseAuthority(root.substr(8), host);
    } else if (root.substr(0, 7) == "http://") {
        accepted = ParseAuthority(root.substr(7), host) && IsLoopbackHost(host);
    }
    if (!accepted) {
        Engine::Log::Error(
            "Refused the spreadsheet service root: it must be https://host[:port] without a path, or http:// to a "
            "loopback host");
        return false;
    }
    Root() = std::string(root);
    return true;
}

const std::string& GoogleSpreadsheetsUtils::serviceRoot() { return Root(); }

void GoogleSpreadsheetsUtils::ResetServiceRoot() { Root().clear(); }

std::string GoogleSpreadsheetsUtils::GetPageUrl(std::string_view documentId, std::string_view pageId) {
    std::string url = Root() + "/spreadsheets/d/";
    AppendEncoded(url, documentId);
    url += "/edit#gid=";
    AppendEncoded(url, pageId);
    return url;
}

std::string GoogleSpreadsheetsUtils::GetImportUrl(std::string_view documentId, std::string_view pageId,
                                                  std::string_view formatCode) {
    std::string url = Root() + "/spreadsheets/d/";
    AppendEncoded(url, documentId);
    url += "/export?format=";
    AppendEncoded(url, formatCode);
    url += "&gid=";
    AppendEncoded(url, pageId);
    return url;
}

bool GoogleSpreadsheetsUtils::TryParseUrl(std::string_view url, std::string& documentId, std::string& pageId) {
    static constexpr std::string_view kPagePrefix = "edit#gid=";
    documentId.clear();
    // Filled rather than assigned from a literal: g++ 12 warns (-Wrestrict, wrongly) on the
    // inlined assignment here.
    pageId.assign(1, '0');
    if (url.empty()) return false;
    bool afterD = false;
    size_t start = 0;
    while (start <= url.size()) {
        const size_t end = std::min(url.find('/', start), url.size());
        const std::string_view part = url.substr(start, end - start);
        if (afterD) documentId = std::string(part);
        if (part.substr(0, kPagePrefix.size()) == kPagePrefix) pageId = std::string(part.substr(kPagePrefix.size()));
        afterD = part == "d";
        start = end + 1;
    }
    return !documentId.empty();
}

bool GoogleSpreadsheetsUtils::IsCorrectUrl(std::string_view url) {
    std::string documentId;
    std::string pageId;
    return TryParseUrl(url, documentId, pageId);
}

std::shared_ptr<PageData> GoogleSpreadsheetsUtils::CreatePageFromCsv(std::string_view csv,
                                                                     CSV::CsvDiagnostics* diagnostics) {
    std::string error;
    return Import(csv, diagnostics, error);
}

Engine::RoutineHandle GoogleSpreadsheetsUtils::DownloadPage(Engine::Behaviour& context, std::string documentId,
                                                            std::string pageId, DownloadCompleted completed) {
    return context.StartRoutine(C_Download(std::move(documentId), std::move(pageId), std::move(completed)));
}

}  // namespace Corvel::GoogleDocs
