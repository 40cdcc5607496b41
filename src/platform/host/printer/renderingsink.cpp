/*
 * Feeds printer bytes to an ESC/P interpreter and turns the pages it gives back into PDF when a
 * job ends. The factory used decides the destination: with queue_ set it is CUPS, otherwise file_.
 * A queue gets only the new printout, while the file is rebuilt from the pages gathered in
 * document_.
 */
#include "platform/host/printer/renderingsink.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/host/fd.h"
#include "platform/host/fdio.h"
#include "platform/host/printer/filesink.h"
#include "platform/host/printer/pdfpages.h"
#include "platform/strings/joined.h"

namespace vexta {

std::unique_ptr<RenderingSink> RenderingSink::toFile(std::filesystem::path path)
{
    std::unique_ptr<RenderingSink> sink(new RenderingSink);
    sink->file_ = std::move(path);
    return sink;
}

std::unique_ptr<RenderingSink> RenderingSink::toQueue(std::string queue)
{
    std::unique_ptr<RenderingSink> sink(new RenderingSink);
    sink->queue_ = std::make_unique<CupsQueue>(std::move(queue));
    return sink;
}

bool RenderingSink::ready() { return queue_ ? queue_->accepting() : canWriteFile(file_); }

bool RenderingSink::write(std::span<const uint8_t> bytes)
{
    // Refused bytes never reach the interpreter, so they leave no trace on a later page.
    if (!ready()) return false;
    printer_.feed(bytes);
    return true;
}

void RenderingSink::endJob()
{
    std::vector<PrintedPage> pages = printer_.takePages();
    if (pages.empty()) return;
    if (queue_) {
        std::optional<std::vector<uint8_t>> pdf = pdfOfPages(pages);
        if (!pdf || !queue_->startJob(PDF_FORMAT)) return;
        queue_->send(*pdf);
        queue_->finishJob();
        return;
    }
    // Kept even if the PDF cannot be made or written, so the next printout's file includes them: 2
    // pages, then 1, give a file of 3.
    document_.insert(document_.end(), std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.end()));
    if (std::optional<std::vector<uint8_t>> pdf = pdfOfPages(document_)) writeDocument(*pdf);
}

// Written beside the file and renamed over it, so that a reader never sees half a document.
bool RenderingSink::writeDocument(const std::vector<uint8_t>& pdf) const
{
    // The same folder keeps the rename within one file system, and the process id keeps two
    // processes apart: out.pdf becomes out.pdf.42.part.
    std::filesystem::path part = file_;
    part += joined({".", std::to_string(::getpid()), ".part"});
    UniqueFd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd.valid()) return false;
    bool ok = writeAll(fd.get(), std::string_view(reinterpret_cast<const char*>(pdf.data()), pdf.size()));
    // The data reaches the disk before the rename; ok stands last so that the sync and the close
    // run even after a failed write.
    ok = ::fsync(fd.get()) == 0 && ok;
    ok = fd.close() && ok;
    if (ok && ::rename(part.c_str(), file_.c_str()) == 0) return true;
    ::unlink(part.c_str());
    return false;
}

}  // namespace vexta
