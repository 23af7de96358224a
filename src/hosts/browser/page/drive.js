// The program's drive in the browser's storage, and the one tab that has
// it. The stages: a lease on the drive, taken in IndexedDB itself (so it
// holds on any address, secure or not) and renewed while the tab lives;
// the drive read back into memory; then every file the editor changes
// written to the storage on its own, so that nothing is ever written back
// from a view of the whole drive that another tab may have changed since.
// Tabs tell each other over a BroadcastChannel when the drive is let go,
// and a tab whose lease ran out while its timers slept answers for it.
'use strict';

window.plotkitDrive = (function () {
  const kLeaseDb = 'plotkit-tabs', kLeaseStore = 'lease', kLeaseKey = 'drive';
  const kLeaseMs = 20000, kRenewMs = 5000, kRetryMs = 1000, kAnswerMs = 1000;
  // A holder that has renewed nothing for this long and does not answer is
  // gone (closed before it could say so, or crashed); one that renews, if
  // late, is only busy.
  const kSilentMs = 2 * kRenewMs + 1000;
  // The drive's records as the page has always kept them: a path, its mode,
  // its time and, for a file, its bytes.
  const kDriveStore = 'FILE_DATA';
  const me = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('plotkit-drive') : null;

  const done = (req) => new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
  const finished = (tx) => new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = tx.onabort = () => reject(tx.error || new Error('the storage refused the write'));
  });
  // A tab that goes says so where the next one reads it at once, since
  // what it writes to IndexedDB as it goes may never be written.
  const kReleasedKey = 'plotkit-drive-released';
  const released = () => {
    try {
      return localStorage.getItem(kReleasedKey);
    } catch {
      return null;
    }
  };

  function openLeases() {
    const req = indexedDB.open(kLeaseDb, 1);
    req.onupgradeneeded = () => req.result.createObjectStore(kLeaseStore);
    return done(req);
  }

  // One look at the lease, in one transaction: taken when nobody has it,
  // when it is this tab's, or when `takeFrom` names its holder, found gone.
  // Resolves to the holder's lease when not taken.
  async function tryLease(db, takeFrom = null) {
    const tx = db.transaction(kLeaseStore, 'readwrite');
    const store = tx.objectStore(kLeaseStore);
    const lease = await done(store.get(kLeaseKey));
    const now = Date.now();
    const free = !lease || lease.owner === me || (takeFrom && lease.owner === takeFrom);
    if (free) store.put({ owner: me, until: now + kLeaseMs, renewed: now }, kLeaseKey);
    await finished(tx);
    return free ? null : lease;
  }

  // Whether the holder of the lease still lives: it answers at once.
  function stillHeld(owner) {
    if (!channel) return Promise.resolve(false);
    return new Promise((resolve) => {
      const timer = setTimeout(() => { channel.removeEventListener('message', heard); resolve(false); }, kAnswerMs);
      const heard = (e) => {
        if (e.data && e.data.kind === 'held' && e.data.from === owner) {
          clearTimeout(timer);
          channel.removeEventListener('message', heard);
          resolve(true);
        }
      };
      channel.addEventListener('message', heard);
      channel.postMessage({ kind: 'ping', to: owner });
    });
  }

  // Waits until this tab has the drive; `waiting` is told once if it must.
  async function takeLease(db, waiting) {
    let told = false, wake = null;
    if (channel) channel.addEventListener('message', (e) => {
      if (e.data && e.data.kind === 'released' && wake) wake();
    });
    for (;;) {
      let holder = await tryLease(db);
      // A tab that let the drive go has no hold on it, nor one that has
      // been silent too long, or whose lease ran out, and does not answer
      // (a hidden tab's timers may sleep for a minute; its messages do not).
      const silent = (h) => h.until < Date.now() || Date.now() - (h.renewed || 0) > kSilentMs;
      if (holder && (released() === holder.owner || (silent(holder) && !(await stillHeld(holder.owner)))))
        holder = await tryLease(db, holder.owner);
      if (!holder) return;
      if (!told) {
        told = true;
        waiting();
      }
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, kRetryMs);
        wake = () => { clearTimeout(timer); wake = null; resolve(); };
      });
    }
  }

  // Keeps the lease while the tab lives; `lost` is called if another tab
  // took it meanwhile (this tab slept past its lease unasked).
  function holdLease(db, lost) {
    let held = true;
    const renew = async () => {
      if (!held) return;
      try {
        const tx = db.transaction(kLeaseStore, 'readwrite');
        const store = tx.objectStore(kLeaseStore);
        const lease = await done(store.get(kLeaseKey));
        if (lease && lease.owner !== me) {
          held = false;
          lost();
          return;
        }
        store.put({ owner: me, until: Date.now() + kLeaseMs, renewed: Date.now() }, kLeaseKey);
        await finished(tx);
      } catch { /* the next renewal tries again */ }
    };
    const timer = setInterval(renew, kRenewMs);
    if (channel) channel.addEventListener('message', (e) => {
      if (held && e.data && e.data.kind === 'ping' && e.data.to === me) {
        channel.postMessage({ kind: 'held', from: me });
        renew();
      }
    });
    window.addEventListener('pagehide', () => {
      if (!held) return;
      held = false;
      clearInterval(timer);
      try {
        localStorage.setItem(kReleasedKey, me);
      } catch { /* the lease is asked for instead */ }
      try {
        const tx = db.transaction(kLeaseStore, 'readwrite');
        const store = tx.objectStore(kLeaseStore);
        store.get(kLeaseKey).onsuccess = (e) => {
          if (e.target.result && e.target.result.owner === me) store.delete(kLeaseKey);
        };
        tx.oncomplete = () => { if (channel) channel.postMessage({ kind: 'released', from: me }); };
      } catch { /* the lease runs out on its own */ }
      if (channel) channel.postMessage({ kind: 'released', from: me });
    });
    return () => held;
  }

  // The paths the editor changed, written one by one: a file or folder
  // that is there is put, one that is gone is taken out with what was in it.
  function fileWriter(FS, IDBFS, dir, drive, page, holds) {
    const dirty = new Set();
    let busy = false, due = false;
    async function flush() {
      due = false;
      if (busy || !dirty.size) return;
      if (!holds()) {
        dirty.clear();
        return;
      }
      busy = true;
      const paths = [...dirty];
      dirty.clear();
      try {
        const tx = drive.transaction(kDriveStore, 'readwrite');
        const store = tx.objectStore(kDriveStore);
        // The record is made and put at once: the bytes are cloned now.
        const put = (path) => IDBFS.loadLocalEntry(path, (err, entry) => {
          if (!err) store.put(entry, path);
        });
        const entries = [];
        for (const path of paths) {
          const found = FS.analyzePath(path);
          if (found.exists) {
            entries.push(path);
            // A folder renamed or made brings what it holds.
            if (FS.isDir(found.object.mode)) {
              const walk = (p) => {
                for (const name of FS.readdir(p)) {
                  if (name === '.' || name === '..') continue;
                  const child = p + '/' + name;
                  entries.push(child);
                  if (FS.isDir(FS.stat(child).mode)) walk(child);
                }
              };
              walk(path);
            }
          } else {
            store.delete(path);
            store.delete(IDBKeyRange.bound(path + '/', path + '/\uffff'));
          }
        }
        for (const path of entries) put(path);
        await finished(tx);
        page.syncs++;
      } catch (err) {
        page.driveError('could not be written', err && err.message ? err.message : err);
      }
      busy = false;
      if (dirty.size) flush();
    }
    function changed(path) {
      if (typeof path !== 'string' || (path !== dir && path.indexOf(dir + '/') !== 0)) return;
      dirty.add(path);
      if (!due) {
        due = true;
        setTimeout(flush, 0);
      }
    }
    const pathOf = (x) => (typeof x === 'string' ? x : typeof x === 'number' ? (FS.getStream(x) || {}).path
      : x && x.path);
    // Every change to the drive passes through these.
    const wrap = (name, paths) => {
      const inner = FS[name];
      FS[name] = function () {
        const result = inner.apply(FS, arguments);
        for (const p of paths(arguments)) changed(pathOf(p));
        return result;
      };
    };
    wrap('write', (a) => [a[0]]);
    wrap('rename', (a) => [a[0], a[1]]);
    wrap('unlink', (a) => [a[0]]);
    wrap('rmdir', (a) => [a[0]]);
    wrap('mkdir', (a) => [a[0]]);
    wrap('truncate', (a) => [a[0]]);
    wrap('ftruncate', (a) => [a[0]]);
    wrap('symlink', (a) => [a[1]]);
    wrap('chmod', (a) => [a[0]]);
    // A file opened for writing is there even when nothing is written to it.
    const open = FS.open;
    FS.open = function (path, flags) {
      const stream = open.apply(FS, arguments);
      const f = typeof flags === 'string' ? (flags.includes('w') || flags.includes('a') ? 1 : 0) : flags;
      if (f & 0x243) changed(stream.path);  // O_WRONLY, O_RDWR, O_CREAT, O_TRUNC
      return stream;
    };
    return flush;
  }

  // A page kept by the browser's back and forward cache let the drive go
  // when it was hidden; brought back, it would run on a view of the drive
  // that may be old, so it starts afresh.
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) location.reload();
  });

  // The lease is asked for as soon as the page starts, while the program
  // is still being fetched and compiled.
  let leased = null;
  function begin(page) {
    if (leased) return leased;
    leased = (async () => {
      let leases = null;
      try {
        leases = await openLeases();
      } catch (err) {
        page.driveError('cannot be opened (' + (err && err.message) + '); this tab runs without keeping the maps', '');
        return () => false;
      }
      await takeLease(leases, () => page.showNotice(
        'plotkit is open in another tab of this browser; it starts here once that tab is closed.'));
      page.showNotice('');
      return holdLease(leases, () => page.showNotice(
        'Another tab of this browser has taken plotkit\'s drive: what this tab changes from now on is not kept. Close this tab.'));
    })();
    return leased;
  }

  async function mount(dir, FS, IDBFS, page) {
    const holds = await begin(page);
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    await new Promise((resolve) => {
      FS.syncfs(true, (err) => {
        if (err) page.driveError('could not be read', err);
        resolve();
      });
    });
    const drive = await new Promise((resolve) => IDBFS.getDB(dir, (err, db) => resolve(err ? null : db)));
    if (!drive) {
      page.driveError('cannot be written', 'no database');
      return;
    }
    page.storeDrive = fileWriter(FS, IDBFS, dir, drive, page, holds);
  }

  return { begin, mount };
})();
