// The bridge script as the host injects it: the parts in ./bridge joined in the order of their
// names, as the native build joins them.
const parts = import.meta.glob<string>('./bridge/*.js', { query: '?raw', import: 'default', eager: true });

export const bridgeScript = Object.keys(parts)
  .sort()
  .map((name) => parts[name])
  .join('');
