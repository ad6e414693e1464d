// Nothing to run: linking this program with one layer's whole library is the check.
int main()
{
    return 0;
}
