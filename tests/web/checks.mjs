// The browser tests' checks: each printed as it is made ("ok" or "FAIL", its name and what was
// seen), and one closing line, "N passed, N failed", with the exit status to match.
export function checks(label = '') {
  const t0 = Date.now();
  const results = [];
  const prefix = label ? `${label}: ` : '';
  const check = (name, ok, detail = '') => {
    if (process.env.NAY_E2E_DEBUG) console.log(`     [${((Date.now() - t0) / 1000).toFixed(2)} s]`);
    results.push({ name, ok });
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${prefix}${name}${detail ? ` (${detail})` : ''}`);
  };
  // Runs `main` and exits: 0 when every check passed, 1 when one failed, none was made or
  // `main` threw (which counts as one more failure).
  const finish = (main) => main().then(() => {
    const failed = results.filter((r) => !r.ok).length;
    console.log(`     ${prefix}${((Date.now() - t0) / 1000).toFixed(1)} s in all`);
    console.log(`${prefix}${results.length - failed} passed, ${failed} failed`);
    process.exit(failed > 0 || results.length === 0 ? 1 : 0);
  }, (e) => {
    console.error(e);
    const passed = results.filter((r) => r.ok).length;
    console.log(`${prefix}${passed} passed, ${results.length - passed + 1} failed`);
    process.exit(1);
  });
  return { check, note: (text) => console.log(`     ${prefix}${text}`), finish };
}
