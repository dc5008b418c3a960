#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace actionscript::detail {

using Bytes = std::vector<std::uint8_t>;

// AVM1 action codes the generator writes.
namespace op {
inline constexpr std::uint8_t NextFrame = 0x04, PrevFrame = 0x05, Play = 0x06, Stop = 0x07,
                              StopSounds = 0x09, Subtract = 0x0B, Multiply = 0x0C, Divide = 0x0D,
                              Not = 0x12, Pop = 0x17, ToInteger = 0x18, GetVariable = 0x1C,
                              SetVariable = 0x1D, CloneSprite = 0x24, RemoveSprite = 0x25,
                              Trace = 0x26, StartDrag = 0x27, EndDrag = 0x28, RandomNumber = 0x30,
                              GetTime = 0x34, Delete = 0x3A, Delete2 = 0x3B, DefineLocal = 0x3C,
                              CallFunction = 0x3D, Return = 0x3E, Modulo = 0x3F, NewObject = 0x40,
                              DefineLocal2 = 0x41, InitArray = 0x42, InitObject = 0x43,
                              TypeOf = 0x44, TargetPath = 0x45, Add2 = 0x47, Less2 = 0x48,
                              Equals2 = 0x49, ToNumber = 0x4A, PushDuplicate = 0x4C,
                              StackSwap = 0x4D, GetMember = 0x4E, SetMember = 0x4F,
                              Increment = 0x50, Decrement = 0x51, CallMethod = 0x52,
                              NewMethod = 0x53, InstanceOf = 0x54, Enumerate2 = 0x55, BitAnd = 0x60,
                              BitOr = 0x61, BitXor = 0x62, BitLShift = 0x63, BitRShift = 0x64,
                              BitURShift = 0x65, StrictEquals = 0x66, Greater = 0x67,
                              GotoFrame = 0x81, StoreRegister = 0x87, ConstantPool = 0x88,
                              DefineFunction2 = 0x8E, Push = 0x96, Jump = 0x99, GetURL2 = 0x9A,
                              If = 0x9D, GotoFrame2 = 0x9F;
}

// The one constant pool of a script: strings in first-use order, as long as
// the record stays within its 16-bit count and length.
class Pool {
  public:
    // Index of the string, or -1 when it must be pushed inline.
    int index(const std::string &s);
    bool empty() const { return strings_.empty(); }
    Bytes record() const;

  private:
    std::vector<const std::string *> strings_;
    std::unordered_map<std::string, int> map_;
    std::size_t bytes_ = 2;
    bool full_ = false;
};

// One stream of action records (the top level or a function body) with its
// branch labels; consecutive pushes share one record.
class Emitter {
  public:
    explicit Emitter(Pool &pool) : pool_(pool) {}

    void push_string(const std::string &s);
    void push_number(double v);
    void push_int(std::int32_t v);
    void push_null() { push_value({2}); }
    void push_undefined() { push_value({3}); }
    void push_bool(bool b) { push_value({5, static_cast<std::uint8_t>(b ? 1 : 0)}); }
    void push_register(int r) { push_value({4, static_cast<std::uint8_t>(r)}); }

    void action(std::uint8_t code);
    void action(std::uint8_t code, const Bytes &payload);
    void store_register(int r) { action(op::StoreRegister, {static_cast<std::uint8_t>(r)}); }
    // A record followed by bytes that belong to it (a function body).
    void append(const Bytes &record, const Bytes &body);

    int label();
    void place(int label);
    // Branches remember the source position last set, for errors.
    void locate(int line, int column) {
        line_ = line;
        column_ = column;
    }
    void branch(std::uint8_t code, int label);
    // Fills the branch offsets; false, with the branch's position, when one
    // does not fit 16 bits.
    bool resolve(int &line, int &column);

    std::size_t size() const { return code_.size(); }
    Bytes &code() { return code_; }

  private:
    void push_value(const Bytes &value);

    Pool &pool_;
    Bytes code_;
    std::size_t open_push_ = SIZE_MAX; // offset of the push record still open
    std::vector<std::size_t> labels_;
    int line_ = 0, column_ = 0;
    struct Fixup {
        std::size_t at; // offset of the record
        int label;
        int line, column;
    };
    std::vector<Fixup> fixups_;
};

} // namespace actionscript::detail
