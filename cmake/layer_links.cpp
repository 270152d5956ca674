// A program that does nothing: it only links one toolkit layer's objects with those below it.
int main() { return 0; }
