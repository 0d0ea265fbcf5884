// The Nu Html Checker (npm vnu-jar, on Java) over every page and the style
// sheet of the published sites, read over HTTP: any error or warning
// fails, each printed as the checker words it.
import { execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { serveFolder, sitePages } from './site_server.mjs';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) =>
    (arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs), []));
const vnu = createRequire(import.meta.url).resolve('vnu-jar/build/dist/vnu.jar');

function runChecker(extra, urls) {
  return new Promise((resolve) => {
    execFile(args.java, ['-jar', vnu, '--format', 'text', '--Werror', ...extra, ...urls],
             { maxBuffer: 16 << 20 }, (error, stdout, stderr) =>
               resolve({ status: error ? error.code : 0, output: `${stdout}${stderr}`.trim() }));
  });
}

const server = await serveFolder(path.resolve(args.sites));
let failures = 0;
try {
  const urls = [];
  for (const site of ['demo-site', 'demo-sysop-site', 'hostile-site']) {
    for (const page of await sitePages(path.join(args.sites, site))) {
      urls.push(`${server.base}/${site}/${page}`);
    }
  }
  const checks = [['pages', [], urls], ['style sheet', ['--css'], [`${server.base}/demo-site/style.css`]]];
  for (const [what, extra, list] of checks) {
    const { status, output } = await runChecker(extra, list);
    const ok = status === 0 && output === 'Document checking completed. No errors found.';
    console.log(`${ok ? 'ok  ' : 'FAIL'} the Nu Html Checker finds nothing in the ${list.length} ${what}`);
    if (!ok) {
      console.log(output || `status ${status}`);
      failures += 1;
    }
  }
} finally {
  await server.close();
}
process.exit(failures ? 1 : 0);
