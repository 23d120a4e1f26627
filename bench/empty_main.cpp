// The least a process can be, for the start-up of the program to be measured against.
int main() { return 0; }
