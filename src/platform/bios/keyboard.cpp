#include "platform/bios/keyboard.h"

#include <stdexcept>

#include "platform/bios/bda.h"

namespace vexta {

namespace {
uint16_t advance(uint16_t pointer)
{
    pointer = static_cast<uint16_t>(pointer + 2);
    return pointer >= bda::KEYBOARD_RING_END ? bda::KEYBOARD_RING : pointer;
}
}  // namespace

BiosKeyboard::BiosKeyboard(BiosDataArea& bda) : bda_(bda) {}

void BiosKeyboard::type(Keystroke key)
{
    queue_.push_back(key);
    refill();
}

void BiosKeyboard::setLiveShiftState(uint8_t shiftState)
{
    live_ = true;
    bda_.setByte(bda::SHIFT_STATE, shiftState);
}

void BiosKeyboard::toggleInsert() { bda_.setByte(bda::SHIFT_STATE, bda_.byte(bda::SHIFT_STATE) ^ bda::INSERT); }

bool BiosKeyboard::store(uint16_t word)
{
    uint16_t tail = bda_.word(bda::KEYBOARD_TAIL);
    uint16_t next = advance(tail);
    if (next == bda_.word(bda::KEYBOARD_HEAD)) return false;
    bda_.setWord(tail, word);
    bda_.setWord(bda::KEYBOARD_TAIL, next);
    return true;
}

std::optional<uint16_t> BiosKeyboard::peek()
{
    refill();
    uint16_t head = bda_.word(bda::KEYBOARD_HEAD);
    if (head == bda_.word(bda::KEYBOARD_TAIL)) return std::nullopt;
    return bda_.word(head);
}

uint16_t BiosKeyboard::read()
{
    refill();
    uint16_t head = bda_.word(bda::KEYBOARD_HEAD);
    if (head == bda_.word(bda::KEYBOARD_TAIL)) throw std::logic_error("keyboard read with no key ready");
    uint16_t word = bda_.word(head);
    bda_.setWord(bda::KEYBOARD_HEAD, advance(head));
    if (!ringModifiers_.empty()) ringModifiers_.pop_front();
    refill();
    return word;
}

uint16_t BiosKeyboard::count() const
{
    int head = bda_.word(bda::KEYBOARD_HEAD);
    int tail = bda_.word(bda::KEYBOARD_TAIL);
    int size = bda::KEYBOARD_RING_END - bda::KEYBOARD_RING;
    return static_cast<uint16_t>(((tail - head + size) % size) / 2);
}

// Keys the system appended to the ring itself have no modifiers on record, and keys it took out
// by moving the head pointer are dropped from the record, so the record follows the ring.
// A ring found empty while the record still held keys was flushed: the host queue goes with it.
void BiosKeyboard::refill()
{
    uint16_t inRing = count();
    if (inRing == 0 && !ringModifiers_.empty()) queue_.clear();
    while (ringModifiers_.size() > inRing) ringModifiers_.pop_front();
    while (ringModifiers_.size() < inRing) ringModifiers_.push_back(0);
    while (!queue_.empty() && store(queue_.front().word())) {
        ringModifiers_.push_back(queue_.front().modifiers);
        queue_.pop_front();
    }
    followHeadModifiers();
}

void BiosKeyboard::followHeadModifiers()
{
    if (live_) return;
    uint8_t modifiers = ringModifiers_.empty() ? 0 : ringModifiers_.front();
    uint8_t shift = bda_.byte(bda::SHIFT_STATE);
    bda_.setByte(bda::SHIFT_STATE, static_cast<uint8_t>((shift & ~bda::MODIFIERS) | modifiers));
}

}  // namespace vexta
