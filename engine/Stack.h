#pragma once
// The ten-level value stack: a ring of extended numbers that never grows or shrinks.
// Push loses the deepest value; Pop repeats the deepest value one level up.

class TStack {
public:
    explicit TStack(int size);
    ~TStack();
    TStack(const TStack &) = delete;
    TStack &operator=(const TStack &) = delete;

    void Push(long double v);
    long double Pop();
    long double PeekX() const;
    long double Peek(int depth) const;

    long double *Values;
    int Next;
    int Size;

private:
    int SlotOfDepth(int depth) const { return ((Next + Size - 1 - depth) % Size + Size) % Size; }
};
