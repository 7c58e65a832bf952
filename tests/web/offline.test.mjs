// The page installed and offline, on a phone in headless Chromium: the
// manifest parses and names icons that are there at their sizes, drawn
// from the program's own picture of the mask; after one visit the service
// worker controls the page, and with the server stopped and the browser
// offline the page reloads and runs a session, "Continue last session"
// included; a rebuild with a changed file is served at the next visit, and
// its cache replaces the old one.  The page is served as
// scripts/web-serve.sh serves it, from a copy of the built site that the
// test rebuilds as the web build does.
//
// KNIFEEDGE_BINARY is the native program (scripts/web-test.sh sets it and
// builds the site into build-web/site).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

import { onPath, testFolder } from './browser.mjs';
import { phone, tap } from './phone.mjs';
import { serve } from './serve.mjs';
import { canvasPixels, differences, dumpPng, dumpText, headlessRun, items } from './screens.mjs';

const binary = process.env.KNIFEEDGE_BINARY;
const repository = path.resolve(import.meta.dirname, '../..');
const builtSite = path.join(repository, 'build-web', 'site');

// A Python that has Pillow, for the icon tool.
function pythonWithPillow() {
  for (const python of ['python3', '/usr/bin/python3'])
    if (spawnSync(python, ['-c', 'import PIL'], { stdio: 'ignore' }).status === 0) return python;
  return null;
}

test('the page installed, offline and rebuilt', { timeout: 180000 }, async (t) => {
  assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
  assert.ok(fs.existsSync(path.join(builtSite, 'service-worker.js')), `no built site in ${builtSite}`);
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  const { dir, launch } = testFolder(t, 'knifeedge-offline-');
  const site = path.join(dir, 'site');
  fs.cpSync(builtSite, site, { recursive: true });
  let server = await serve(site);
  t.after(() => server.stop());
  const url = `http://127.0.0.1:${server.port}/`;

  const context = await launch(executablePath, phone);
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);

  await t.test('the manifest parses and its icons are there at their sizes, drawn from the mask', async () => {
    const href = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
    const manifest = JSON.parse(await (await fetch(href)).text());
    assert.equal(manifest.name.startsWith('knifeedge'), true);
    assert.equal(manifest.short_name, 'knifeedge');
    assert.equal(manifest.display, 'standalone');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
    const python = pythonWithPillow();
    assert.ok(python, 'no Python with Pillow (Debian package python3-pil)');
    const drawn = path.join(dir, 'icons');
    const tool = spawnSync(python, [path.join(repository, 'tools', 'make_icons.py'), '--web', binary, drawn], { encoding: 'utf8' });
    assert.equal(tool.status, 0, tool.stderr);
    const kinds = new Set();
    for (const icon of manifest.icons) {
      const bytes = Buffer.from(await (await fetch(new URL(icon.src, href))).arrayBuffer());
      const png = PNG.sync.read(bytes);
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      assert.equal(icon.type, 'image/png');
      const fresh = PNG.sync.read(fs.readFileSync(path.join(drawn, path.basename(icon.src))));
      assert.ok(png.data.equals(fresh.data), `${icon.src} is not what tools/make_icons.py --web draws`);
      kinds.add(`${icon.purpose} ${icon.sizes}`);
    }
    assert.deepEqual([...kinds].sort(), ['any 192x192', 'any 512x512', 'maskable 512x512']);
  });

  await t.test('after one visit the service worker controls the page and holds every file of the site', async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
    });
    assert.equal(cached.names.length, 1);
    const files = fs.readdirSync(site, { recursive: true })
      .filter((f) => fs.statSync(path.join(site, f)).isFile() && f !== 'service-worker.js').map((f) => '/' + f);
    assert.deepEqual(cached.files.sort(), ['/', ...files].sort());
  });

  // Part of a session tapped online; the rest offline after a reload.
  const halfway = ' 200\n1200\n';
  const rest = '\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n1<shot>';
  const dump = path.join(dir, 'dump');
  assert.equal(headlessRun(dump, halfway + rest).status, 3);
  const state = { keys: 0 };

  await t.test('with no network the page reloads, continues the last session and runs on', async () => {
    await tap(page, state, halfway);
    await server.stop();
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
    await page.getByRole('button', { name: 'Continue last session' }).tap();
    state.keys = items(halfway).length;
    await tap(page, state, rest, async () => {
      const problem = differences(await canvasPixels(page), dumpPng(dump, 1));
      assert.equal(problem, null, `at the table: ${problem}\nheadless screen:\n${dumpText(dump, 1)}`);
    });
    assert.equal(await page.evaluate(() => navigator.onLine), false);
  });

  await t.test('after a rebuild with a changed file the next visit gets the new file, and a new cache', async () => {
    // The worker's cache, named by the build.
    const cacheOf = () => /knifeedge-[0-9a-f]{16}/.exec(fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8'))[0];
    const before = cacheOf();
    assert.deepEqual(await page.evaluate(() => caches.keys()), [before]);
    const index = path.join(site, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>knifeedge</title>', '<title>knifeedge, rebuilt</title>'));
    const rebuild = spawnSync('cmake', [`-DKNIFEEDGE_SITE_DIR=${site}`,
      `-DKNIFEEDGE_WORKER_TEMPLATE=${path.join(repository, 'web', 'service-worker.js')}`,
      '-P', path.join(repository, 'src', 'platform', 'web', 'web_offline.cmake')], { encoding: 'utf8' });
    assert.equal(rebuild.status, 0, rebuild.stderr);
    const after = cacheOf();
    assert.notEqual(after, before, 'the rebuilt worker keeps the cache name of the old build');
    server = await serve(site, server.port);
    await context.setOffline(false);
    await page.goto(url);
    assert.equal(await page.title(), 'knifeedge, rebuilt');
    // The new worker has taken over with its own cache alone.
    // Asked again at each poll; the answer last come is judged.
    await page.waitForFunction((name) => {
      window.caches.keys().then((keys) => { window.knifeedgeCaches = keys; });
      const keys = window.knifeedgeCaches;
      return keys !== undefined && keys.length === 1 && keys[0] === name;
    }, after, { timeout: 20000 }).catch(() => {});
    assert.deepEqual(await page.evaluate(() => window.caches.keys()), [after]);
    // Offline again, the rebuilt page comes from the new cache.
    await server.stop();
    await context.setOffline(true);
    await page.reload();
    assert.equal(await page.title(), 'knifeedge, rebuilt');
    await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
    assert.deepEqual(errors, []);
  });
});
