#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "binding/call_watch.h"
#include "binding/delegates/direct_access.h"
#include "binding/event_receivers.h"
#include "binding/i_data_receiver.h"
#include "binding/i_data_source.h"
#include "engine/core/ref.h"

namespace Corvel::Binding {

class DataReceiver;

// What a pass needs to run a link's copy from the list itself: the link's only source
// (unset when it has none), its bound read and write, and the copy that runs them. Made
// by the link (DataReceiver::BindLinkPass); without `copy` the pass goes through the
// receiver.
struct LinkPass {
    using Copy = void (*)(const LinkPass& pass, DataReceiver& link);

    // Reads the source, passes the value through the link's filter and writes the target.
    Copy copy = nullptr;
    // The link's only source, checked before the copy: alive (its liveness block, null when
    // the link has no source) and enabled.
    const Engine::detail::ObjectControl* sourceLiveness = nullptr;
    const IDataSource* sourceRead = nullptr;
    Delegates::DirectAccess read;
    Delegates::DirectAccess write;
    // The copy without the read's liveness check, for a record whose source check covers it.
    Copy copyUnchecked = nullptr;
    // What the fields above point into, kept as long as the copies are.
    Engine::Ref<IDataSource> source;
    std::shared_ptr<const void> readHold;
    std::shared_ptr<const void> writeHold;
    // For a flag receiver, whose update does nothing while its flag stays what it last
    // applied and whose read is of the flag's own type: applies a flag the pass read itself,
    // and the flag last applied (0 or 1; kNoFlag before any). A record whose source check
    // covers the read then reads the flag and calls this only when the flag differs.
    static constexpr uint8_t kNoFlag = 2;
    void (*applyFlag)(bool flag, DataReceiver& receiver) = nullptr;
    uint8_t flag = kNoFlag;
};

// The receiver list of a data source: ordered by each receiver's priority (ascending,
// equal ones in the order they were added); a pass updates the receivers that are
// enabled now and skips the others.
//
// The list is a dense array of records, one per entry. The record of a DataReceiver says
// whether a pass may update it and keeps a plain pointer to it; a link's record also
// carries what its update needs (LinkPass). The receiver keeps every record of it current:
// on enable, on disable, when it initializes or re-subscribes, and when it is destroyed.
// So a pass neither reads the receiver's handle nor its node: it skips a disabled
// receiver by its record alone, calls any other one's UpdateReceiver directly, and runs
// a link by its record, touching the link only to raise its receiverUpdated (and only
// when that has handlers, which the record also keeps). A flag
// receiver's record also keeps the flag last applied, so a pass reads the flag and calls
// the receiver only when it changed (still raising receiverUpdated each pass). Only a
// receiver of another kind is asked through its handle (UpdateIfEnabled). A DataReceiver
// counts as enabled for passes from its OnEnable to its OnDisable (or, for one updated
// while inactive, from its initialization on), until its OnDestroy: while its node is
// being activated, from its own turn on (not from the moment the node became active),
// and while being deactivated, until its own turn.
//
// Re-entrancy: a pass runs over the records as they were when it started; receivers
// added or removed during it are added and removed, in the order asked, when it ends,
// so they change only later passes (count() tells the list as it will be). A pass asked
// for while one is running (a receiver changing the source it reads) does not nest: it
// sets a flag, and the running pass, when done, runs one further full pass however many
// requests came in. Further requests during that pass chain on, up to `maxDeep` repeat
// passes; the next request is then dropped with an error. A chain always ends with its
// counter at zero, so every later chain has the whole allowance. A receiver that throws
// is logged with itself as context and the pass goes on with the next one.
//
// Receivers are never owned. One destroyed while a pass holds its record is skipped; one
// a link's copy destroyed raises nothing more. A receiver may also destroy the list's
// owner, and with it the list: the pass then stops at once without touching the list.
class DataEventReceivers final {
public:
    // The most repeat passes of one chain.
    int32_t maxDeep = 100;

    DataEventReceivers() = default;
    DataEventReceivers(const DataEventReceivers&) = delete;
    DataEventReceivers& operator=(const DataEventReceivers&) = delete;
    ~DataEventReceivers();

    // Goes after the last receiver of lower or equal priority; the search runs from the
    // back, so adding in ascending order costs one step. Adding a receiver twice puts it
    // in twice.
    void AddReceiver(const Engine::Ref<IDataReceiver>& receiver);
    void AddReceiver(IDataReceiver& receiver) { AddReceiver(Engine::Ref<IDataReceiver>(&receiver)); }

    // Takes out the first entry of that receiver; nothing when it is not in the list.
    void RemoverReceiver(const Engine::Ref<IDataReceiver>& receiver);
    void RemoverReceiver(IDataReceiver& receiver) { RemoverReceiver(Engine::Ref<IDataReceiver>(&receiver)); }

    // Runs a pass over the receivers, or asks the running pass for one more.
    void Invoke();

    int32_t count() const { return _count; }
    bool invoking() const { return _chain.invoking; }

private:
    friend class DataReceiver;

    // How a pass treats a record: through the receiver's handle (UpdateIfEnabled), for
    // what is not a DataReceiver; for a link, by its record (Link); for a flag receiver, by
    // its record, applying only a changed flag (Flag); for any other DataReceiver, or a link
    // whose bindings have no direct form, by its own update (Member); or not at all while it
    // is off (Skip).
    enum class Run : uint8_t { Receiver, Link, Flag, Member, Skip };
    // Aligned to a cache line, so that what a pass reads of a record is one line.
    struct alignas(64) Record {
        // What a pass reads comes first: with `link`'s copy, source check and read, it fills
        // the record's first 64 bytes. A DataReceiver's own record: `run`, `flag` and `link`
        // are kept current by it, and `member` is cleared (and `run` set to Receiver, whose
        // handle then reads as none) when it is destroyed.
        Run run = Run::Receiver;
        // A flag record's copy of link.flag, beside `run`.
        uint8_t flag = LinkPass::kNoFlag;
        // A DataReceiver's receiverUpdated has handlers: a pass raises it only then, and
        // so reads a link or flag receiver only to apply a change.
        bool listened = false;
        int32_t id = 0;
        DataReceiver* member = nullptr;
        LinkPass link;
        // Read only for what is not a DataReceiver, and to name a receiver that threw.
        Engine::Ref<IDataReceiver> receiver;
    };
    // The records in list order. Most sources have one receiver: its record then lives in
    // the list itself, with no array of its own to reach.
    // Two or more live in the array. Pointers hold until the next insert or erase.
    class RecordArray {
    public:
        size_t size() const { return _size; }
        Record* data() { return _size <= 1 ? &_one : _more.data(); }
        const Record* data() const { return _size <= 1 ? &_one : _more.data(); }
        Record* begin() { return data(); }
        Record* end() { return data() + _size; }
        const Record* begin() const { return data(); }
        const Record* end() const { return data() + _size; }
        Record& operator[](size_t i) { return data()[i]; }
        void insert(size_t at, Record&& record);
        void erase(size_t at);

    private:
        // The count and the array first: they sit on the list's first line, with what a
        // pass reads before the records.
        size_t _size = 0;
        std::vector<Record> _more;
        Record _one;
    };
    // An addition or removal asked for during a pass, applied when it ends.
    struct Change {
        bool add = false;
        int32_t id = 0;
        int32_t priority = 0;
        Record record;
    };

    Record MakeRecord(const Engine::Ref<IDataReceiver>& receiver);
    void Insert(Record&& record, int32_t priority);
    bool Erase(int32_t id);
    // Whether the list as it will be after the running pass holds the receiver.
    bool Holds(int32_t id) const;
    void RunPass(const CallWatch& watch);
    void ApplyChanges();
    // Sets `record` from its link's present state.
    void Fill(Record& record);
    // Called by a link: rewrites its records, or (when destroyed) detaches them.
    void RefreshMember(DataReceiver& member);
    // Called by a receiver whose receiverUpdated gained or lost its handlers.
    void SetListened(DataReceiver& member, bool listened) noexcept;
    void ForgetMember(DataReceiver& member);

    // What a pass reads first comes first: the count, the chain, then the records.
    int32_t _count = 0;
    Detail::PassChain _chain;
    // Set while `_changes` or `_released` holds something, so that the end of a pass reads
    // only this line of the list.
    bool _pending = false;
    // The running chain of passes, told when the list is destroyed under it.
    CallWatch* _running = nullptr;
    RecordArray _records;
    std::vector<Change> _changes;
    // Holds a refresh dropped while a pass ran: a copy running then may still use them.
    std::vector<std::shared_ptr<const void>> _released;
};

}  // namespace Corvel::Binding
