#ifndef VEXTA_PLATFORM_HOST_DRIVE_LISTING_H
#define VEXTA_PLATFORM_HOST_DRIVE_LISTING_H

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/host/drive/futexword.h"
#include "platform/host/drive/hostdrive.h"
#include "platform/host/drive/hoststat.h"
#include "platform/host/fd.h"

namespace vexta {

class StampHelpers;

// One reading of a directory: its names as the host gave them, put in order (without regard to
// case, then as spelled) only where a search found them, what
// their entry types tell, and each entry's stamp once somebody has looked it up. Stamps may be
// looked up by any thread; everything else is written once, before the listing is shared.
//
// Who waits for whom: the reading and every entry's stamp go from UNKNOWN to CLAIMED (by the
// one thread that won the exchange) to FOUND or GONE. Only the claimer stores the last two; it
// then wakes whoever waits on that state word. Any other thread that needs the value blocks on
// the word (a futex) until it leaves CLAIMED: nobody spins, and nothing is looked up twice.
//
// What can be trusted: the names while the directory still has the times it had before it was
// read, as long as those were older than the reading by more than a file system's clock step
// (a change in the same step would leave them as they were); a stamp only for the search that
// looked it up, and only for a short while.
class Listing {
public:
    // A listing of the directory open as dirFd, as fstat found it, to be read by whoever needs
    // it first.
    // readable: the descriptor is open for reading and nobody else's, so the reading may use it.
    static std::shared_ptr<Listing> of(std::shared_ptr<const UniqueFd> directory, const struct stat& st, bool readable);
    // A listing of the subdirectory of that name, to be opened and read by a helper before the
    // search that wants it comes.
    static std::shared_ptr<Listing> ahead(std::shared_ptr<Listing> parent, std::string_view name);
    // Reads it now unless another thread has or is doing so; false when it cannot be read.
    // before: the steady clock before the reading began.
    bool read(const HostDrive& drive, DriveChanges::Moment before);
    // Read, and still what the directory holds: it has the times it had, and nothing changed
    // through the drive since.
    bool stillHolds(const struct stat& now, DriveChanges::Moment lastChange) const;

    // For a listing made ahead: opens and reads it, unless it was claimed or dropped.
    void readAhead(const HostDrive& drive);
    // For a listing made ahead, by the search that opened the directory itself: true once a
    // helper has read it and it is of that directory. False, and dropped, when no helper has
    // begun it: the search reads it sooner itself.
    bool adopt(const struct stat& directory);
    // No search will take it: a helper that has not begun it leaves it.
    void drop();
    // Made ahead for the directory of that path, and not taken yet.
    bool awaits(std::string_view path) const { return awaiting_ && path_ == path; }
    bool awaiting() const { return awaiting_; }
    // The host names the directory was first reached by, joined by "/".
    const std::string& path() const { return path_; }
    void setPath(std::string path)
    {
        path_ = std::move(path);
        pathKnown_ = true;
    }
    // Only a listing that may have subdirectories read ahead, or was itself, is given its path.
    bool pathKnown() const { return pathKnown_; }

    // Only once read.
    size_t size() const { return entries_.size(); }
    std::string_view name(size_t i) const { return {names_.data() + entries_[i].nameAt, entries_[i].nameLength}; }
    // Directory, system and hidden, as far as the entry's type and name tell.
    uint8_t typeAttributes(size_t i) const { return entries_[i].typeAttributes; }
    // The file system gave the entry's type: whether it is a directory is known without a lookup.
    bool typeKnown(size_t i) const { return entries_[i].typeKnown; }
    int fd() const { return directory_ ? directory_->get() : -1; }
    // Puts entries in the order searches return them.
    void sortAsFound(std::span<uint32_t> found) const;

    // The entry's stamp as it is now: the one looked up since the moment given and recently
    // enough, by this thread now or by a helper ahead; else looked up afresh. Nothing when the
    // entry is gone.
    std::optional<Stamp> stamp(size_t i, DriveChanges::Moment since, const HostUser& user, DatePacker& pack);
    // Looks the entry up unless somebody has claimed it; for helpers working ahead.
    void lookAhead(size_t i, const HostUser& user, DatePacker& pack);
    // Looks up a subdirectory, unless somebody has claimed it or its type says it is none: by
    // opening it for reading when opened is given (the descriptor is handed back when the entry
    // is still a directory that could be opened), else by its name. False when it was not looked
    // up here; else what the host told of it is enteredStat().
    bool lookUpToEnter(size_t i, const HostUser& user, DatePacker& pack, UniqueFd* opened);
    const struct stat& enteredStat() const { return enteredStat_; }
    // For the thread that lookUpToEnter just looked the entry up for: its stamp, nothing when it
    // was gone, and when it was looked up.
    std::optional<Stamp> enteredStamp(size_t i) const;
    DriveChanges::Moment lookedUpAt(size_t i) const { return entries_[i].lookedUp; }
    // For a listing made ahead: what fstat told of its directory when a helper opened and read
    // it; nothing when no helper has begun it (one that has is waited for) or it could not be
    // read.
    const struct stat* seenAhead() const;
    const std::shared_ptr<const UniqueFd>& descriptor() const { return directory_; }

    // A stamp looked up ahead is returned for this long; after that the entry is looked up again.
    static constexpr DriveChanges::Moment FRESH = 100'000'000;
    // More than a step of the coarsest clock a file system keeps its times in.
    static constexpr long CLOCK_STEP_SECONDS = 2;

    // Kept by the one thread that searches.
    dev_t device = 0;
    ino_t inode = 0;
    int searches = 0;
    uint64_t lastUse = 0;

private:
    enum State : uint32_t { UNKNOWN = 0, CLAIMED = ClaimWord::CLAIMED, FOUND, GONE };
    struct Entry {
        uint32_t nameAt = 0;
        uint16_t nameLength = 0;
        uint8_t typeAttributes = 0;
        bool typeKnown = false;
        ClaimWord state{UNKNOWN};
        Stamp stamp{};
        DriveChanges::Moment lookedUp = 0;
        uint64_t foldedHead = 0;  // the first eight bytes of the folded name, the first the highest
    };
    // before: the steady clock at or before the lookup.
    void lookUp(Entry& entry, const HostUser& user, DatePacker& pack, DriveChanges::Moment before);
    // True when this thread claimed the entry and looked it up.
    bool claimAndLookUp(size_t i, const HostUser& user, DatePacker& pack, DriveChanges::Moment before);
    bool readNow(const HostDrive& drive, DriveChanges::Moment before);
    bool readEntries(int fd);
    void rankAll();
    bool lessAsFound(uint32_t a, uint32_t b) const;
    void setEntry(Entry& entry, uint32_t at, uint16_t length, unsigned char type);
    bool openBelowParent();

    std::shared_ptr<const UniqueFd> directory_;
    bool readable_ = false;
    struct stat enteredStat_ {};          // what openToEnter's fstat told, for its caller
    struct stat seen_ {};                 // the directory before it was read
    mutable ClaimWord reading_{UNKNOWN};  // FOUND once read, GONE when it could not be
    struct timespec readFrom_ {};         // host time when the reading began
    DriveChanges::Moment readAt_ = 0;     // and steady time
    std::string names_;                   // each name followed by its zero
    std::vector<Entry> entries_;
    std::vector<uint32_t> ranks_;  // each entry's place in the order searches return them, once known

    std::string path_;  // the searching thread's
    bool pathKnown_ = false;
    // Made ahead: where the helper opens it, and whether a search has taken it (the searching
    // thread's).
    std::shared_ptr<Listing> parent_;  // whoever claimed or dropped the reading's
    dev_t parentDevice_ = 0;
    std::string nameInParent_;
    bool awaiting_ = false;
};

class Listings;

// A listing as one search holds it: its entries for the search, stamps as they are when the
// search returns them, and its use returned when the search is forgotten.
class SearchedListing : public DirectoryEntries {
public:
    // With what fstat told of the directory, and of its parent when that is known, a moment ago.
    // names: how the directory was asked for, when that is its host spelling too.
    // began: when the search began, before the directory was reached.
    SearchedListing(Listings& listings, std::shared_ptr<Listing> listing, const struct stat& own,
                    std::optional<struct stat> parent, std::optional<std::vector<std::string>> names,
                    DriveChanges::Moment began);
    ~SearchedListing() override;
    SearchedListing(const SearchedListing&) = delete;
    SearchedListing& operator=(const SearchedListing&) = delete;

    size_t size() const override { return listing_->size(); }
    std::string_view name(size_t i) const override { return listing_->name(i); }
    uint8_t typeAttributes(size_t i) const override { return listing_->typeAttributes(i); }
    bool typeKnown(size_t i) const override { return listing_->typeKnown(i); }
    std::optional<Stamp> stamp(size_t i) override;
    std::optional<Stamp> stampToEnter(size_t i) override;
    std::optional<Stamp> ownStamp(bool parent) override;
    void willReturn(std::span<const uint32_t> entries) override;
    void willEnter(std::span<const uint32_t> entries) override;
    void sortAsFound(std::span<uint32_t> entries) const override { listing_->sortAsFound(entries); }

private:
    Listings& listings_;
    std::shared_ptr<Listing> listing_;
    DriveChanges::Moment since_;  // when the search began
    struct stat own_;
    std::optional<struct stat> parent_;
    std::optional<std::vector<std::string>> names_;
};

// The listings that searches read from: one per directory, reused by the next search of the
// same directory while the directory says nothing changed.
class Listings {
public:
    Listings(HostDrive& drive, StampHelpers& helpers) : drive_(drive), helpers_(helpers) {}
    Listings(const Listings&) = delete;
    Listings& operator=(const Listings&) = delete;

    // The listing of a directory for a new search (asked for by these names): reused, or read now.
    // entering: the search's subdirectories are entered (and handed to the drive) as it returns
    // them. began: the steady clock before the directory was reached.
    std::unique_ptr<DirectoryEntries> open(HostDrive::Directory& directory, std::optional<struct stat> parent,
                                           std::span<const std::string> asked, bool entering,
                                           DriveChanges::Moment began = DriveChanges::now());
    // A subdirectory's stamp, looked up by opening it: the drive keeps what was opened for the
    // search that goes into it next. names: of the listing's directory, asked and host alike.
    std::optional<Stamp> stampToEnter(const std::shared_ptr<Listing>& listing, size_t i, DriveChanges::Moment since,
                                      const std::optional<std::vector<std::string>>& names);
    void release(Listing& listing);
    // Has the helpers read the subdirectories of a listing that a walker is about to enter.
    void readAhead(const std::shared_ptr<Listing>& parent, std::span<const uint32_t> entries);
    // Has the helpers look these entries up, when there are enough of them to be worth it.
    void lookAhead(std::shared_ptr<Listing> listing, std::span<const uint32_t> entries);

    const HostUser& user() const { return drive_.user(); }
    DatePacker& pack() { return pack_; }
    DriveChanges::Moment lastChange() const { return drive_.changes().last(); }

    // Listings no search holds, kept for the next search of their directory: a walk searches a
    // directory twice in a row, and the listings made ahead wait here. So few that what is kept
    // is the same for a tree of any size.
    static constexpr size_t KEPT_UNUSED = 16;
    // Directories are read ahead only while those read so far hold this many entries on
    // average: a smaller one takes a helper about as long to read as to hand over.
    static constexpr size_t AHEAD_ENTRIES = 32;

private:
    // What the searches look a kept listing up by, beside it: a look at every kept listing
    // touches these and not the listings themselves.
    struct KeptListing {
        dev_t device = 0;  // 0 while it awaits a search: a listing made ahead
        ino_t inode = 0;
        size_t pathHash = 0;  // of the path a listing made ahead awaits
        std::shared_ptr<Listing> listing;
    };
    using Kept = std::vector<KeptListing>;
    Kept::iterator adoptAhead(const HostDrive::Directory& directory, std::string_view path);
    Kept::iterator awaiting(std::string_view path, size_t hash);
    // Some listing made ahead waits for its search.
    bool anyAwaiting() const;
    // The listings read so far are large enough for their subdirectories to be read ahead.
    bool readsAhead() const { return entriesRead_ >= AHEAD_ENTRIES * listingsRead_; }
    void trim();

    HostDrive& drive_;
    StampHelpers& helpers_;
    Kept kept_;
    uint64_t uses_ = 0;
    size_t listingsRead_ = 0;  // by the searching thread, and their entries
    size_t entriesRead_ = 0;
    DatePacker pack_;                 // the searching thread's
    std::vector<std::string> below_;  // the names of the subdirectory stampToEnter enters
};

}  // namespace vexta

#endif
