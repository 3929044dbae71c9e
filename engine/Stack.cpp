#include "Stack.h"

TStack::TStack(int size) : Values(new long double[size]), Next(0), Size(size) {
    for (int i = 0; i < Size; ++i)
        Values[i] = 0.0L;
}

TStack::~TStack() { delete[] Values; }

void TStack::Push(long double v) {
    Values[Next] = v;
    Next = (Next + 1) % Size;
}

long double TStack::Pop() {
    Next = (Next + Size - 1) % Size;
    long double x = Values[Next];
    Values[Next] = Values[(Next + 1) % Size];
    return x;
}

long double TStack::PeekX() const { return Values[SlotOfDepth(0)]; }

long double TStack::Peek(int depth) const { return Values[SlotOfDepth(depth)]; }
