// A folder of the site served for the page tests and the guide's
// pictures, as scripts/web-serve.sh serves it.
import { spawn } from 'node:child_process';

// `python3 -m http.server` over `folder` at `port` (0: a free one), as
// scripts/web-serve.sh runs it; resolves to { port, stop() } once it listens.
export function serve(folder, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', folder],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    const ended = new Promise((done) => server.once('exit', done));
    server.stdout.on('data', (data) => {
      said += data;
      const m = /port (\d+)/.exec(said);
      if (m) resolve({ port: Number(m[1]), stop: () => { server.kill(); return ended; } });
    });
    ended.then((code) => reject(new Error(`the web server ended with ${code}: ${said}`)));
  });
}
