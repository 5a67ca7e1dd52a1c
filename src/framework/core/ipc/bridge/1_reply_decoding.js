  // Reply decoding: how a command's result crossed the channel. The host names one field per
  // reply, a kind of encoding the framework offers every command: "value" is the JSON value
  // itself, "table" rows as column names and value arrays, "tables" several results each rows
  // as "table" or an error text, "bytes" a byte array (a Uint8Array
  // for the caller), short ones inline as numbers, longer ones fetched once as a binary response.

  // Rows the host sent as a table, `[columns, rows, columns, rows, …]`, back as the array of
  // objects the command answers: the column names cross the channel once, not once a row.
  function rowsOfTable(table) {
    const rows = [];
    for (let pair = 0; pair + 1 < table.length; pair += 2) {
      const columns = table[pair];
      const values = table[pair + 1];
      const count = columns.length;
      // An own property named __proto__, as JSON.parse would make, not a new prototype.
      const special = columns.indexOf('__proto__') >= 0;
      for (let r = 0; r < values.length; r += 1) {
        const source = values[r];
        const row = {};
        for (let c = 0; c < count; c += 1) {
          if (special && columns[c] === '__proto__') {
            Object.defineProperty(row, '__proto__', { value: source[c], writable: true, enumerable: true, configurable: true });
          } else {
            row[columns[c]] = source[c];
          }
        }
        rows.push(row);
      }
    }
    return rows;
  }

  const BYTES_FAILED = 'Reading the reply from the host failed: ';

  // A host address on the page's own origin, carrying the window label of the socket's path.
  function hostAddress(path) {
    const ipc = typeof window.__VELMORA_IPC_PATH__ === 'string' ? window.__VELMORA_IPC_PATH__ : '';
    const query = ipc.indexOf('?');
    return path + (query < 0 ? '?' : ipc.slice(query) + '&');
  }

  // A kept reply, {fetch: id, length, text?}: the host hands its bytes out once, to this page.
  function fetchedBytes(kept) {
    const address = hostAddress('/__velmora/ipc-bytes') + 'id=' + encodeURIComponent(String(kept.fetch));
    return fetch(address, { credentials: 'same-origin', cache: 'no-store' }).then(
      function (response) {
        if (!response.ok) {
          return response.text().then(function (text) {
            throw BYTES_FAILED + (text.trim() || 'the host answered ' + response.status);
          });
        }
        return response.arrayBuffer().then(function (buffer) {
          // Decoded as the host's own JSON text would have been: one leading BOM dropped.
          return kept.text === true ? new TextDecoder('utf-8').decode(buffer) : new Uint8Array(buffer);
        });
      },
      function (error) {
        throw BYTES_FAILED + (error && error.message ? error.message : String(error));
      },
    );
  }

  // One decoder per kind, under the reply field that names it.
  const REPLY_KINDS = {
    value: function (value) {
      return value;
    },
    table: function (table) {
      return Array.isArray(table) ? rowsOfTable(table) : undefined;
    },
    tables: function (items) {
      if (!Array.isArray(items)) return undefined;
      return items.map(function (item) {
        return item !== null && typeof item === 'object' && typeof item.error === 'string'
          ? { error: item.error }
          : { rows: Array.isArray(item && item.table) ? rowsOfTable(item.table) : [] };
      });
    },
    bytes: function (bytes) {
      if (Array.isArray(bytes)) return Uint8Array.from(bytes);
      return bytes !== null && typeof bytes === 'object' ? fetchedBytes(bytes) : undefined;
    },
  };

  function replyResult(item) {
    for (const field in REPLY_KINDS) {
      if (Object.prototype.hasOwnProperty.call(item, field)) return REPLY_KINDS[field](item[field]);
    }
    return undefined;
  }

  function deliverReply(item) {
    const call = pendingCalls.get(item.id);
    if (call === undefined) {
      return;
    }
    pendingCalls.delete(item.id);
    if (item.ok === true) {
      call.resolve(replyResult(item));
    } else {
      call.reject(item.error);
    }
  }
