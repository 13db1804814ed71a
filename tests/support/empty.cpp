// Keeps the support library non-empty before any helper file exists.
namespace qz_test_support {}
