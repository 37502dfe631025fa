#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "services/tables/csv_parser.h"
#include "services/tables/page_data.h"

namespace Engine {
class Behaviour;
}  // namespace Engine

namespace Corvel::GoogleDocs {

// Addresses of an online spreadsheet service and the import of its pages as CSV.
//
// The service's root ("https://host[:port]") is configuration, never code: without one
// the addresses are bare paths, which the browser opener refuses, and no download is sent.
class GoogleSpreadsheetsUtils {
public:
    GoogleSpreadsheetsUtils() = delete;

    static constexpr std::string_view URLPageFormat = "/spreadsheets/d/{0}/edit#gid={1}";
    static constexpr std::string_view URLImportFormat = "/spreadsheets/d/{0}/export?format={1}&gid={2}";
    static constexpr std::string_view CSVFormatCode = "csv";

    // The largest export body and the longest wait, in real time, for one.
    static constexpr size_t kMaxReplyBytes = 8 * 1024 * 1024;
    static constexpr double kDownloadTimeoutSeconds = 30;
    // Document and page ids are at most this long, of letters, digits, "_" and "-".
    static constexpr size_t kMaxIdLength = 128;
    // Import diagnostics logged before the rest are only counted.
    static constexpr int64_t kMaxLoggedDiagnostics = 20;

    // Sets the root from "https://host[:port]" without a path, or, for tests and local play,
    // "http://" to a loopback host (127.0.0.1, [::1], localhost). Anything else is refused
    // with a logged error and leaves the root as it was.
    static bool SetServiceRoot(std::string_view root);
    static const std::string& serviceRoot();
    // Back to no root (tests).
    static void ResetServiceRoot();

    // The root and the path of URLPageFormat / URLImportFormat. The ids (and the format
    // code) are percent-encoded but for RFC 3986's unreserved characters, so they can add
    // no path segment or query.
    static std::string GetPageUrl(std::string_view documentId, std::string_view pageId);
    static std::string GetImportUrl(std::string_view documentId, std::string_view pageId, std::string_view formatCode);
    // The document id is the part after a "d" part; the page id the text after a part's
    // leading "edit#gid=", else "0". False for an address without a document id.
    static bool TryParseUrl(std::string_view url, std::string& documentId, std::string& pageId);
    static bool IsCorrectUrl(std::string_view url);

    // A page of the CSV records (delimiter ",", qualifier '"'), padded to the longest
    // record. None for a page of more than PageData::kMaxCells cells, logged as
    // "Page too large: <columns> x <rows>"; the reading stops as soon as the records read so
    // far pass the limit, so no export costs more memory than that.
    static std::shared_ptr<Tables::PageData> CreatePageFromCsv(std::string_view csv,
                                                               CSV::CsvDiagnostics* diagnostics = nullptr);

    // `page` on success, else none and `error`.
    using DownloadCompleted = std::function<void(std::shared_ptr<Tables::PageData> page, const std::string& error)>;
    // Downloads one page's CSV export on `context`'s routines. `completed` runs once on the
    // main thread (inside this call for a request that is never sent), unless `context`
    // stops its routines first. The page is named "<documentId>#<pageId>"; what the reader
    // noticed in the text is logged as warnings, and the page is returned all the same.
    static Engine::RoutineHandle DownloadPage(Engine::Behaviour& context, std::string documentId, std::string pageId,
                                              DownloadCompleted completed);
};

}  // namespace Corvel::GoogleDocs
