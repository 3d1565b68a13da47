// Keeps the window library non-empty while its first files are written.
namespace kestrane {
void uiPlaceholder() {}
}  // namespace kestrane
